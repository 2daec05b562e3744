#pragma once
// The game's keys in the persistent store, in one place. Every key is read with the type it is written
// with; an absent key reads as the reader's default (0, 0.0 or empty) unless noted.
#include <string>
#include <string_view>
#include <vector>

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

// Comfort settings, each under a key of its own; absent, each keeps the game as it always played.
inline constexpr const char* kLookSensitivityY = "LookSensitivityY";  ///< int 1–10; absent: "MouseSensitivity"'s value
inline constexpr const char* kInvertLook = "InvertLook";              ///< int 1: dragging up tilts the view down
inline constexpr const char* kLeftHanded = "LeftHanded";              ///< int 1: joystick right, look on the left half
inline constexpr const char* kCaptions = "Captions";                  ///< int 1: captions for the sounds that matter
inline constexpr const char* kReducedFlashes = "ReducedFlashes";      ///< int 1: steady lights, no sudden full-screen scares
inline constexpr const char* kMusicVolume = "MusicVolume";            ///< int 0–100 per cent, default 100
inline constexpr const char* kEffectsVolume = "EffectsVolume";        ///< int 0–100 per cent, default 100

// Milestone flags (int 1 once reached, never written with 0).
inline constexpr const char* kBasementOpen = "BasementOpen";
inline constexpr const char* kCardPuzzleSolve = "CardPuzzleSolve";
inline constexpr const char* kExitDoorOpen = "ExitDoorOpen";
inline constexpr const char* kPutTrainPart = "PutTrainPart";
inline constexpr const char* kPutLiver = "PutLiver";

// The rest of the milestone bundle and the restore keys. These and the milestone flags are a level's
// own: read and write them through LevelProgress, never through the store directly.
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

/// The level whose progress keys are the plain names above: every save of the town has always had
/// them so, and they must keep restoring. Every other level keeps its own under "<level>/".
inline constexpr const char* kPlainKeysLevel = "Town";

/// The prefix of a level's progress keys: empty for the town, "<level>/" for any other level.
std::string levelPrefix(const std::string& levelName);

}  // namespace lt::game::keys

namespace lt::game {

/// The engine's persistent store, as every game component reaches it (menu and settings keys).
Store& progressStore(const Component& c);

/// The progress of one level in the store: the milestone flags, the checkpoint, the cakes and the
/// loose railway part, each under the level's own key (see levelPrefix), so that playing one level
/// never restores another's milestones or checkpoint.
class LevelProgress {
public:
    /// The level being played (the active scene).
    explicit LevelProgress(const Component& c);
    LevelProgress(Store& store, const std::string& levelName);

    /// The store key of the level's progress key `name` ("BasementOpen" → "Yard/BasementOpen").
    std::string key(std::string_view name) const { return m_prefix + std::string(name); }
    bool plainKeys() const { return m_prefix.empty(); }

    int getInt(std::string_view name, int def = 0) const;
    void setInt(std::string_view name, int value);
    float getFloat(std::string_view name, float def = 0) const;
    void setFloat(std::string_view name, float value);

    /// Writes the whole milestone bundle at once: `milestoneKey` = 1, "SavePlayerPos" = 1,
    /// "SavePlayerScale" = 1, "YorbNoM" = `cakeCount`, the cake keys "D1" to "D10" from `cakeSlots`
    /// (entry k; 0 where the array is short) and "SaveYorbcake" = 1. The store writes a frame's
    /// changes to the file in one transaction, so a save holds the whole bundle or none of it.
    void writeMilestone(const char* milestoneKey, int cakeCount, const std::vector<int>& cakeSlots);
    /// Writes "D1" to "D10" from the slot array.
    void writeCakeSlots(const std::vector<int>& cakeSlots);
    /// Puts every progress key of this level back to its default (0, 0.0), which every reader takes
    /// as never written; the menu and settings keys and other levels' progress stay.
    void reset();

    Store& store() const { return m_store; }

private:
    Store& m_store;
    std::string m_prefix;
};

}  // namespace lt::game
