#pragma once
// The keypad locker: two big door leaves that open on a four-digit code drawn at random at every level
// start and shown as four coloured balls (colour of digit d = colors[d]). Holding the collect button on
// the locker slides the keypad in and freezes the player; four digits entered (LockerButtons) are checked
// at once: the right code opens both leaves and crosses off objective 1, a wrong one turns the screen red,
// shows a message and clears the entry a second later.
#include <vector>

#include "runtime/anim/Animator.h"
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

class CollectButton;
class RaycastObject;
class AllAudioManager;
class ObjectiveManager;

class Locker : public Component {
public:
    int pressedNum = 0;                    ///< digit presses since the entry was last reset
    Ref<Text> lockerScreenTxt;             ///< level data: the keypad's screen, shows the digits entered
    std::vector<int> lockerSequence;       ///< the digits entered, in order of pressing
    std::vector<int> lockerRightCode;      ///< the code: four digits after the start step, first digit first
    int lockerCode = 0;                    ///< the digit drawn last (what ChangeColor shows)
    bool codeIsCorrect = false;            ///< the entry matched the code; stays for the level
    std::vector<Color> colors;             ///< level data: colors[d] shows digit d (ten entries)
    Ref<Animator> keypad;                  ///< level data: the keypad panel; "Slide" true slides it in
    Ref<GameObject> door;                  ///< level data: not used by the logic
    std::vector<Ref<GameObject>> balls;    ///< level data: four balls with a MeshRenderer; ball i shows digit i
    int ballNo = 0;                        ///< the ball the next drawn digit colours
    Ref<Animator> bigDoor1, bigDoor2;      ///< level data: the leaves; "bigDoor1" / "bigDoor2" true opens
    Ref<CollectButton> collectButton;      ///< found at start
    Ref<RaycastObject> ray;                ///< found at start
    Ref<GameObject> text;                  ///< level data: the message line (an object with a Text)
    Ref<GameObject> player;                ///< level data: carries the movement and look components
    Ref<AllAudioManager> allAudioManager;  ///< found at start
    Ref<ObjectiveManager> objectiveManager;///< found at start
    bool isDoorOpen = false;               ///< the door sound has been played
    bool isAudioPlayed = false;            ///< the interaction sound has played since the keypad was last closed

    void start() override;
    void update() override;

    void OpenKeypad();
    void CloseKeypad();
    void CheckCode();
    /// Opens the keypad when the view ray rests on an object tagged "Locker" (for a control to call).
    void rayCheck();

    static void describe(Describe<Locker>& d);

private:
    void ChangeColor();
    void setPlayerMovement(bool on);
    Routine WaitForLockerToCheckPasscode();
    Routine WaitAndFade();
    bool m_resetPending = false;  // a reset of the wrong entry is under way
};

}  // namespace lt::game
