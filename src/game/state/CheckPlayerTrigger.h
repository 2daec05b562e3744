#pragma once
// Story trigger zones about the puzzle targets: while the player stands inside, the target's near
// flag is set; walking in without the right item shows the zone's hint; some zones are checkpoints.
#include <string>

#include "runtime/scene/Describe.h"

namespace lt::game {

class InteractionManager;
class ObjectiveManager;
class PlayerData;

/// Which puzzle target a zone belongs to.
enum class Boollean { Bmt = 0, FireBox = 1, Liver = 2, Saw = 3, TrainPart = 4, TicketCard = 5, SwitchLiver = 6,
                      keyofElectricityDoor = 7, Plug = 8, TrainEngineLiver = 9, Axe = 10 };

class CheckPlayerTrigger : public Component {
public:
    Boollean boollean = Boollean::Bmt;  ///< the target of this zone
    std::string Mstring;                ///< the zone's hint text
    int textIndex = 0;                  ///< objective slot the hint is announced into

    // Looked up at start.
    Ref<InteractionManager> intMang;
    Ref<ObjectiveManager> objectiveManager;
    Ref<PlayerData> playerData;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    /// The hint: announced into slot textIndex and shown on the shared warning line.
    void WarningText();

    static void describe(Describe<CheckPlayerTrigger>& d);
};

}  // namespace lt::game

template <>
struct lt::EnumNames<lt::game::Boollean> {
    static constexpr std::pair<const char*, int> values[] = {
        {"Bmt", 0},  {"FireBox", 1},     {"Liver", 2}, {"Saw", 3},
        {"TrainPart", 4}, {"TicketCard", 5}, {"SwitchLiver", 6}, {"keyofElectricityDoor", 7},
        {"Plug", 8}, {"TrainEngineLiver", 9}, {"Axe", 10},
    };
};
