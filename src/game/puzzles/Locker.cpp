/*
 * Draws a code, shows it on the balls and compares it with what the keypad buttons enter.
 * LockerButtons appends to lockerSequence and raises pressedNum; update() polls both, first
 * through CheckCode() and then for a wrong entry that needs a timed reset. The entry, its count
 * and the screen text describe the same presses, so they have to be cleared together. Opening the
 * keypad disables the player's look and movement components, and CloseKeypad() enables them again.
 */
#include "game/puzzles/Locker.h"

#include "game/interaction/AllAudioManager.h"
#include "game/player/FirstPersonMobileController.h"
#include "game/player/PlayerMovementMobile.h"
#include "game/puzzles/Devices.h"
#include "game/puzzles/DigitMarks.h"
#include "game/state/ObjectiveManager.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/core/Random.h"

namespace lt::game {

namespace {
// The tests ballNo <= 3 and pressedNum > 3 below carry the same length as literals and have to
// change with it.
constexpr int kCodeLength = 4;
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kWhite{1, 1, 1, 1};
constexpr float kLampGlow = 0.6f;  // how brightly a code ball glows in its colour
}  // namespace

void Locker::start() {
    collectButton = scene().findObjectOfType<CollectButton>();
    ray = scene().findObjectOfType<RaycastObject>();
    allAudioManager = scene().findObjectOfType<AllAudioManager>();
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
    for (int n = 0; n < kCodeLength; ++n) {
        // Each digit is drawn without regard to the earlier ones, so a code may repeat a digit.
        // lockerCode and ballNo must both be set before ChangeColor(), which reads them instead of
        // taking arguments.
        lockerCode = Random::range(0, 10);
        lockerRightCode.push_back(lockerCode);
        ChangeColor();
        if (ballNo <= 3) ++ballNo;
    }
}

// The balls are lamps: they glow in their digit's colour, so that they read at night, and a ball that
// carries DigitMarks shows the digit's marks as well, for a player who cannot tell the colours apart.
void Locker::ChangeColor() {
    // A digit with no entry in colors leaves the ball as it was, marks included, because this
    // return comes before both.
    if (lockerCode < 0 || lockerCode > 9 || static_cast<size_t>(lockerCode) >= colors.size()) return;
    if (ballNo < 0 || static_cast<size_t>(ballNo) >= balls.size() || !balls[static_cast<size_t>(ballNo)]) return;
    GameObject& ball = *balls[static_cast<size_t>(ballNo)];
    const Color c = colors[static_cast<size_t>(lockerCode)];
    if (auto* r = ball.getComponent<MeshRenderer>()) {
        r->material().setColor("_Color", c);
        // The emission is the digit's colour scaled down: a channel of 0.5 glows at 0.3.
        r->material().setColor("_EmissionColor", Color{c.r * kLampGlow, c.g * kLampGlow, c.b * kLampGlow, 1});
    }
    if (auto* marks = ball.getComponent<DigitMarks>()) marks->Show(lockerCode);
}

void Locker::update() {
    if (pressedOn(ray, collectButton, gameObject())) {
        // This block runs on each frame the button is held, so the flag limits the sound to one
        // play until CloseKeypad() clears it.
        if (!isAudioPlayed) {
            if (allAudioManager) allAudioManager->InteractButtonAudio();
            isAudioPlayed = true;
        }
        OpenKeypad();
    }
    // The check must come before the test below: on the frame after the fourth digit codeIsCorrect
    // would otherwise still be false, and a right entry would turn red and be reset.
    CheckCode();
    if (pressedNum > 3 && !codeIsCorrect) {
        if (lockerScreenTxt) lockerScreenTxt->color = kRed;
        // One reset per wrong entry: a reset started on every red frame would also wipe the digits the
        // player types in the second after the first reset.
        if (!m_resetPending) {
            m_resetPending = true;
            startRoutine(WaitForLockerToCheckPasscode());
        }
    }
}

void Locker::setPlayerMovement(bool on) {
    // Both components are optional; one that is absent is skipped and the other is still switched.
    if (!player) return;
    if (auto* look = player->getComponent<FirstPersonMobileController>()) look->setEnabled(on);
    if (auto* move = player->getComponent<PlayerMovementMobile>()) move->setEnabled(on);
}

void Locker::OpenKeypad() {
    setPlayerMovement(false);
    if (keypad) keypad->SetBool("Slide", true);
    if (objectiveManager) objectiveManager->ObjectiveText("Need to find locker code", 0);
}

void Locker::CloseKeypad() {
    isAudioPlayed = false;
    setPlayerMovement(true);
    if (keypad) keypad->SetBool("Slide", false);
}

void Locker::CheckCode() {
    if (lockerSequence.size() < static_cast<size_t>(kCodeLength)) return;
    // Starting from the size test keeps the loop from indexing a code that is too short. The loop
    // stops at the first difference: code 4 0 7 2 against entry 4 1 7 2 ends after n = 1 with same
    // false.
    bool same = lockerRightCode.size() >= static_cast<size_t>(kCodeLength);
    for (size_t n = 0; same && n < static_cast<size_t>(kCodeLength); ++n) same = lockerSequence[n] == lockerRightCode[n];
    if (same) {
        codeIsCorrect = true;
        // A right entry is not cleared, so this branch runs again on later frames. The flag keeps
        // the door sound to one play, while the calls after it repeat with the same values.
        if (!isDoorOpen) {
            if (allAudioManager) allAudioManager->OpenBigDoor();
            isDoorOpen = true;
        }
        if (objectiveManager) objectiveManager->ObjectiveCompleted(1);
        if (bigDoor1) bigDoor1->SetBool("bigDoor1", true);
        if (bigDoor2) bigDoor2->SetBool("bigDoor2", true);
        if (lockerScreenTxt) lockerScreenTxt->color = kGreen;
        return;
    }
    // The entry is left in place here; update() starts its reset once pressedNum has passed 3.
    codeIsCorrect = false;
    showLine(text.get(), "Code is Incorrect Find Right Code");
    startRoutine(WaitAndFade());
}

void Locker::rayCheck() {
    // Unlike the press in update(), this needs no held button and plays no interaction sound.
    if (ray && ray->current() && ray->current()->compareTag("Locker")) OpenKeypad();
}

Routine Locker::WaitForLockerToCheckPasscode() {
    // The wait leaves the red entry visible for a second. Digits typed meanwhile are wiped with
    // it.
    co_await seconds(1);
    lockerSequence.clear();
    if (lockerScreenTxt) {
        lockerScreenTxt->color = kWhite;
        lockerScreenTxt->text.clear();
    }
    // Zeroing the count stops update() from taking the entry as wrong again once m_resetPending is
    // released.
    pressedNum = 0;
    m_resetPending = false;
}

Routine Locker::WaitAndFade() {
    co_await seconds(3);
    hideLine(text.get());
}

void Locker::describe(Describe<Locker>& d) {
    d.doc("the keypad locker: a random four-digit code shown as coloured balls opens two big door leaves");
    d.field("pressedNum", &Locker::pressedNum, "digit presses since the last reset (0)");
    d.field("lockerScreenTxt", &Locker::lockerScreenTxt, "the keypad's screen (Text)");
    d.field("lockerCode", &Locker::lockerCode, "the digit drawn last (0)");
    d.field("codeIsCorrect", &Locker::codeIsCorrect, "the entry matched the code (false)");
    d.field("colors", &Locker::colors, "colour of each digit 0-9 (ten entries)");
    d.field("keypad", &Locker::keypad, "the keypad panel's Animator (\"Slide\")");
    d.field("door", &Locker::door, "not used by the logic");
    d.field("balls", &Locker::balls, "the four code balls (each with a MeshRenderer)");
    d.field("ballNo", &Locker::ballNo, "the ball the next drawn digit colours (0)");
    d.field("bigDoor1", &Locker::bigDoor1, "the first leaf's Animator (\"bigDoor1\")");
    d.field("bigDoor2", &Locker::bigDoor2, "the second leaf's Animator (\"bigDoor2\")");
    d.field("text", &Locker::text, "the message line (object with a Text)");
    d.field("player", &Locker::player, "the player (FirstPersonMobileController, PlayerMovementMobile)");
    d.field("isDoorOpen", &Locker::isDoorOpen, "the door sound has played (false)");
    d.field("isAudioPlayed", &Locker::isAudioPlayed, "the interaction sound has played since closing (false)");
    d.op("OpenKeypad", &Locker::OpenKeypad);
    d.op("CloseKeypad", &Locker::CloseKeypad);
    d.op("CheckCode", &Locker::CheckCode);
    d.op("rayCheck", &Locker::rayCheck);
}

}  // namespace lt::game
