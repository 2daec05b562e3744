#pragma once
// The game's keys in the persistent store, in one place. Every key is read with the type it is written
// with; an absent key reads as the reader's default (0, 0.0 or empty) unless noted.
#include <string>

namespace lt {
class Component;
class Store;
}  // namespace lt

namespace lt::game::keys {

// Menu and settings keys.
inline constexpr const char* kMode = "Mode";                          ///< text: "Easy", "Medium", "Hard"
inline constexpr const char* kScene = "Scene";                        ///< int, default 1: build number Continue resumes at
inline constexpr const char* kMouseSensitivity = "MouseSensitivity";  ///< int, default 5
inline constexpr const char* kGraphicsSettings = "graphics Settings"; ///< int 0–4, default 2

// Milestone flags (int 1 once reached, never written with 0).
inline constexpr const char* kBasementOpen = "BasementOpen";
inline constexpr const char* kCardPuzzleSolve = "CardPuzzleSolve";
inline constexpr const char* kExitDoorOpen = "ExitDoorOpen";
inline constexpr const char* kPutTrainPart = "PutTrainPart";
inline constexpr const char* kPutLiver = "PutLiver";

// The rest of the milestone bundle and the restore keys.
inline constexpr const char* kSavePlayerPos = "SavePlayerPos";      ///< int flag: while 0 nothing is restored
inline constexpr const char* kSavePlayerScale = "SavePlayerScale";  ///< int flag
inline constexpr const char* kSaveYorbcake = "SaveYorbcake";        ///< int request: 1 = write the cake slots
inline constexpr const char* kYorbNoM = "YorbNoM";                  ///< int: cake count at the last milestone
inline constexpr const char* kYorbNos = "YorbNos";                  ///< int: the cake count as restored
inline constexpr const char* kPlayerX = "PlayerX";                  ///< floats: last checkpoint position
inline constexpr const char* kPlayerY = "PlayerY";
inline constexpr const char* kPlayerZ = "PlayerZ";
inline constexpr const char* kPlayerSX = "PlayerSX";                ///< floats: the player's local scale
inline constexpr const char* kPlayerSY = "PlayerSY";
inline constexpr const char* kPlayerSZ = "PlayerSZ";
inline constexpr const char* kTtrackX = "TtrackX";                  ///< floats: the loose railway part
inline constexpr const char* kTtrackY = "TtrackY";
inline constexpr const char* kTtrackZ = "TtrackZ";

/// Cake key k (1–10): "D1" … "D10"; int, k once cake k was collected, else 0.
std::string cakeKey(int k);

/// Mode values that start every level from its level data (no restore, no wipe).
bool isNoSaveMode(const std::string& mode);

}  // namespace lt::game::keys

namespace lt::game {

/// The engine's persistent store, as every game component reaches it.
Store& progressStore(const Component& c);

/// Writes the milestone bundle: `milestoneKey` = 1, "SavePlayerPos" = 1, "SavePlayerScale" = 1,
/// "YorbNoM" = `cakeCount`, "SaveYorbcake" = 1.
void writeMilestone(Store& store, const char* milestoneKey, int cakeCount);

}  // namespace lt::game
