#include "game/puzzles/LockerButtons.h"

#include <string>

#include "game/interaction/AllAudioManager.h"
#include "game/puzzles/Locker.h"

namespace lt::game {

void LockerButtons::start() {
    locker = scene().findObjectOfType<Locker>();
    allAudioManager = scene().findObjectOfType<AllAudioManager>();
}

// No upper bound on the digits taken: only the first four are ever compared, and the reset of a wrong
// entry clears the rest.
void LockerButtons::Number(int N) {
    if (!locker || locker->codeIsCorrect) return;
    if (allAudioManager) allAudioManager->KeypadPuzzleAudio();
    locker->lockerSequence.push_back(N);
    if (locker->lockerScreenTxt) locker->lockerScreenTxt->text += std::to_string(N);
    ++locker->pressedNum;
}

void LockerButtons::describe(Describe<LockerButtons>& d) {
    d.doc("the locker's keypad panel; its digit buttons call Number");
    d.op("Number", &LockerButtons::Number);
}

}  // namespace lt::game
