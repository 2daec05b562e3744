#pragma once
// A Yorbcake lying in the level, collected with the view ray and the collect button; or, with
// `triggerType` triggerEnter, a one-shot zone that switches objects when the player walks in.
#include <string>
#include <vector>

#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class CheckButtonPress;
class CollectButton;
class CollectMemesManager;
class ObjectiveManager;
class PlaySound;
class RaycastObject;

enum class TriggerType { triggerEnter = 0, rayCast = 1 };

class CollectMemes : public Component {
public:
    TriggerType triggerType = TriggerType::triggerEnter;  ///< how the object is taken
    Ref<CollectMemesManager> collectMemeManager;           ///< looked up at start
    Ref<RaycastObject> ray;                                ///< looked up at start
    bool isPlayerTrigger = false;                          ///< not used
    Ref<CheckButtonPress> checkbtn;                        ///< not used
    Ref<CollectButton> collectBtn;                         ///< looked up at start
    std::vector<Ref<GameObject>> turnOnObj;                ///< shown on collection, in order
    std::vector<Ref<GameObject>> turnOffObj;               ///< hidden on collection, in order
    bool isDestroy = false;                                ///< collection has started; later attempts are ignored
    bool isObjectCollected = false;                        ///< not used
    bool isPlayerEntered = false;                          ///< the player has entered the trigger
    Ref<PlaySound> playSound;                              ///< played on collection (may be absent)
    bool isObjectiveOn = false;                            ///< collecting this one announces the cake objective
    Ref<ObjectiveManager> objectiveManager;                ///< looked up at start
    std::string YorbName;                                  ///< not used
    int YorbNo = 0;                                        ///< the cake's number 1–10: its slot in YorbNoS
    float minSize = 0;                                     ///< level data: metres; a cake whose largest side is smaller cannot be taken (0: any)
    std::string tooSmallText = "Too small to take: make it bigger first";  ///< level data: said when it is too small
    Ref<GameObject> WarningText;                           ///< level data: the line that says so (object with a Text)

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

    /// Collects the cake in view while the collect button is held.
    void CheckRayTrigger();
    /// Fires the one-shot zone once the player has entered.
    void CheckBoxTrigger();
    void TurnOnObj();
    void TurnOffObj();

    static void describe(Describe<CollectMemes>& d);

private:
    /// After 0.2 s: records the slot and removes the object.
    Routine wait();
    Routine hideTooSmall();
    bool m_saidTooSmall = false;  // the too-small line is up and its fade is running
};

}  // namespace lt::game

template <>
struct lt::EnumNames<lt::game::TriggerType> {
    static constexpr std::pair<const char*, int> values[] = {{"triggerEnter", 0}, {"rayCast", 1}};
};
