/*
 * Takes each hint from unlocked to requested to delivered. A button operation calls request, which
 * marks the hint pending and asks for a rewarded ad; update then delivers pending hints once the
 * ad component reports a reward, or updateOffer does so after a free wait. The locker code goes to
 * a label, while the other hints enter a queue of walkthroughs shown one at a time. The pending
 * flags are shared by both ways of delivery, so whichever comes first clears them and the other
 * finds nothing left to give.
 */
#include "game/events/Hints.h"

#include <cmath>

#include "game/ads/AdMob.h"
#include "game/puzzles/Locker.h"
#include "runtime/ads/Ads.h"
#include "runtime/app/App.h"
#include "runtime/core/Time.h"
#include "runtime/render/Camera.h"
#include "runtime/scene/Project.h"

namespace lt::game {

Hints::Hints() {
    // The setting's number is the walkthrough index used by deliverLink: 0 train track, 1 train
    // lever, 2 access card, 3 final puzzle.
    for (size_t i = 0; i < walkthroughs.size(); ++i)
        walkthroughs[i] = Project::setting("/links/walkthroughs/" + std::to_string(i));
}

void Hints::start() {
    locker = scene().findObjectOfType<Locker>();
    startRoutine(Wait());
    admediation = scene().findObjectOfType<AdMob>();
}

// The locker draws its code in its own start step; two seconds later it is surely there.
Routine Hints::Wait() {
    co_await seconds(2);
    Ball_Puzzle();
}

void Hints::Ball_Puzzle() {
    if (!locker || !lockerCode) return;
    const auto& code = locker->lockerRightCode;
    if (code.size() < 4) return;  // no code drawn: leave the label as it is
    std::string digits;
    // Each entry is appended as text, not added up: 4, 0, 7, 2 gives "4072", and a leading zero is
    // kept.
    for (size_t i = 0; i < 4; ++i) digits += std::to_string(code[i]);
    lockerCode->text = digits;
}

void Hints::update() {
    TurnOnBtn();
    // The reward is handled before the offer, so a hint delivered here is no longer pending when
    // updateOffer looks, and the offer ends in the same frame.
    if (admediation && admediation->isRewardedAdShown) ShowHint();
    updateOffer();
    // A view draws only while its walkthrough shows (the panel may also be hidden from outside).
    const bool shown = walkthroughPanel && walkthroughPanel->activeInHierarchy() && !m_walkthroughs.empty();
    for (size_t i = 0; i < walkthroughViews.size(); ++i)
        if (GameObject* view = walkthroughViews[i].get()) {
            // Only the view of the walkthrough at the front of the queue is on; those still
            // waiting stay off.
            const bool on = shown && m_walkthroughs.front() == i;
            if (view->activeSelf() != on) view->setActive(on);
        }
    // A request sets timer to 0, which keeps this button unusable until more than kRequestPause
    // seconds have been counted. The count uses game time, so it stands still while the game is
    // paused, unlike the wait in updateOffer.
    if (timer > kRequestPause) {
        if (hintBtnGameobj) hintBtnGameobj->interactable = true;
        return;
    }
    if (hintBtnGameobj) hintBtnGameobj->interactable = false;
    timer += time().deltaTime;
}

void Hints::TurnOnBtn() {
    // The order must match hintBtn, since the same index picks the flag and the button. Buttons
    // are only ever switched on here.
    const bool unlocked[] = {isBallPH, isTrainTrackPuzzle, isTrainLeverPuzzle, isAccessCardPuzzle, isFinalPuzzle};
    for (size_t i = 0; i < hintBtn.size(); ++i)
        if (unlocked[i] && hintBtn[i]) hintBtn[i]->interactable = true;
}

// Delivers every pending hint in one call, whether a reward or the end of the free wait led here.
// Each delivery clears its own flag, so a further call does not repeat it.
void Hints::ShowHint() {
    if (isBallPHA) {
        Ball_Puzzle();  // the label is filled 2 s into the level; a hint asked for sooner has it too
        if (ballHint) ballHint->setActive(true);
        isBallPHA = false;
        if (admediation) admediation->isRewardedAdShown = false;
    }
    deliverLink(isTrainTrackPuzzleA, 0);
    deliverLink(isTrainLeverPuzzleA, 1);
    deliverLink(isAccessCardPuzzleA, 2);
    deliverLink(isFinalPuzzleA, 3);
}

// The walkthrough is given in the game; a video link is opened only where the build sets one.
void Hints::deliverLink(bool& pending, size_t index) {
    if (!pending) return;
    if (!walkthroughs[index].empty())
        if (App* app = service<App>()) app->openURL(walkthroughs[index]);
    pending = false;
    // Taking the reward flag down keeps update from acting on the same reward again in the next
    // frame.
    if (admediation) admediation->isRewardedAdShown = false;
    m_walkthroughs.push_back(index);
    // Only the first entry opens the panel; later ones wait for CloseWalkthrough. With train track
    // and final puzzle both pending, the queue becomes 0, 3: 0 is shown now and 3 after closing.
    if (m_walkthroughs.size() == 1) showWalkthrough(index);
}

void Hints::showWalkthrough(size_t index) {
    if (!walkthroughPanel) return;
    walkthroughPanel->setActive(true);
    if (walkthroughTitle) walkthroughTitle->text = walkthroughTitles[index];
    if (walkthroughText) walkthroughText->text = walkthroughSteps[index];
    if (!walkthroughPicture) return;
    // Cleared first, so that a walkthrough without a view or a render texture does not keep the
    // previous one's picture.
    walkthroughPicture->sprite.reset();
    // The sprite wraps the texture the view's camera draws into; update switches that camera
    // object on while the panel shows.
    if (GameObject* view = walkthroughViews[index].get())
        if (auto* cam = view->getComponent<Camera>(); cam && cam->targetTexture)
            walkthroughPicture->sprite = std::make_shared<Sprite>(Sprite{cam->targetTexture, ""});
}

void Hints::CloseWalkthrough() {
    // The entry being closed is the front one, so it must leave the queue before the next front is
    // shown. The panel hides only when none is left.
    if (!m_walkthroughs.empty()) m_walkthroughs.pop_front();
    if (!m_walkthroughs.empty()) {
        showWalkthrough(m_walkthroughs.front());
        return;
    }
    if (walkthroughPanel) walkthroughPanel->setActive(false);
}

void Hints::request(bool& pending) {
    // Readiness is read before the ad is asked for, so the choice below rests on the state at the
    // moment of the request.
    const bool adReady = rewardedAdReady();
    if (admediation) admediation->ShowRewardedAd();
    pending = true;
    timer = 0;
    if (adReady || m_offer == Offer::FreeWait) return;  // a free hint on its way brings this one too
    App* app = service<App>();
    m_offline = app && app->internetReachability() == Reachability::NotReachable;
    // Offline or without an ad component there is nothing to look for, so the free wait starts at
    // once. A further request while still looking comes through here again and restarts that
    // clock.
    enterOffer(m_offline || !admediation ? Offer::FreeWait : Offer::LookingForAd);
}

bool Hints::rewardedAdReady() const { return admediation && admediation->rewardedAd && admediation->rewardedAd->canShowAd(); }

// Every change of state restarts the clock, so adWait and freeHintWait are each measured from the
// start of their own stage. Only None clears the note; the other states write theirs in
// updateOffer.
void Hints::enterOffer(Offer o) {
    m_offer = o;
    m_offerTime = 0;
    if (o == Offer::None && offerText) offerText->text.clear();
}

// The wait counts real time: the hint panel stops game time while it is up.
void Hints::updateOffer() {
    if (m_offer == Offer::None) return;
    const bool pending = isBallPHA || isTrainTrackPuzzleA || isTrainLeverPuzzleA || isAccessCardPuzzleA || isFinalPuzzleA;
    if (!pending) {  // delivered by an ad's reward meanwhile
        enterOffer(Offer::None);
        return;
    }
    m_offerTime += time().unscaledDeltaTime;
    if (m_offer == Offer::LookingForAd) {
        if (rewardedAdReady()) {
            // The offer ends but the hint stays pending: it is delivered by update when the ad's
            // reward is reported. The ad component needs no check here, as rewardedAdReady has
            // just found it.
            enterOffer(Offer::None);
            admediation->ShowRewardedAd();
            return;
        }
        // The two waits add up: with 5 and 30 seconds, a hint for which no ad turns up comes free
        // after about 35.
        if (m_offerTime >= adWait) enterOffer(Offer::FreeWait);
        else if (offerText) offerText->text = "Looking for an ad…";
        return;
    }
    if (m_offerTime >= freeHintWait) {
        enterOffer(Offer::None);
        ShowHint();
        return;
    }
    // Rounded up, so the note never says 0: with a wait of 30, 29.2 seconds gone leaves 0.8 and
    // shows 1, and at 30 the branch above has already delivered.
    const int left = static_cast<int>(std::ceil(freeHintWait - m_offerTime));
    if (offerText)
        offerText->text = std::string(m_offline ? "You are offline, so no ad can be shown." : "No ad can be shown right now.") +
                          " Your hint comes free in " + std::to_string(left) + " s.";
}

// Each button operation hands request its own pending flag by reference; the ad, the pause and the
// offer are shared by all five.
void Hints::BallPuzzle() { request(isBallPHA); }
void Hints::TrainTrackPuzzle() { request(isTrainTrackPuzzleA); }
void Hints::TrainLeverPuzzle() { request(isTrainLeverPuzzleA); }
void Hints::AccessCardPuzzle() { request(isAccessCardPuzzleA); }
void Hints::FinalPuzzle() { request(isFinalPuzzleA); }

void Hints::OpenHint() {
    // The panel gets the inverted flag before the flag itself flips, so the two agree afterwards.
    if (hintUI) hintUI->setActive(!isHint);
    isHint = !isHint;
}

void Hints::CloseHint() {
    // Hides the locker-code hint alone; the hint panel has OpenHint as its toggle, and
    // walkthroughs close through CloseWalkthrough.
    if (ballHint) ballHint->setActive(false);
}

void Hints::describe(Describe<Hints>& d) {
    d.doc("the hint panel: five puzzle hints unlocked by hint zones and delivered after a rewarded ad");
    d.field("hintUI", &Hints::hintUI, "the hint panel (null)");
    d.field("isHint", &Hints::isHint, "the hint panel is shown (false)");
    d.field("isRewardedAdShown", &Hints::isRewardedAdShown, "not used: the ad service's flag is read (false)");
    d.field("isBallPH", &Hints::isBallPH, "locker-code hint unlocked (false)");
    d.field("isTrainTrackPuzzle", &Hints::isTrainTrackPuzzle, "train-track hint unlocked (false)");
    d.field("isTrainLeverPuzzle", &Hints::isTrainLeverPuzzle, "train-lever hint unlocked (false)");
    d.field("isAccessCardPuzzle", &Hints::isAccessCardPuzzle, "access-card hint unlocked (false)");
    d.field("isFinalPuzzle", &Hints::isFinalPuzzle, "final-puzzle hint unlocked (false)");
    d.field("isBallPHA", &Hints::isBallPHA, "locker-code hint requested, not delivered (false)");
    d.field("isTrainTrackPuzzleA", &Hints::isTrainTrackPuzzleA, "train-track hint pending (false)");
    d.field("isTrainLeverPuzzleA", &Hints::isTrainLeverPuzzleA, "train-lever hint pending (false)");
    d.field("isAccessCardPuzzleA", &Hints::isAccessCardPuzzleA, "access-card hint pending (false)");
    d.field("isFinalPuzzleA", &Hints::isFinalPuzzleA, "final-puzzle hint pending (false)");
    d.field("hintBtn", &Hints::hintBtn, "the five hint buttons: locker code, train track, train lever, access card, final");
    d.field("lockerCode", &Hints::lockerCode, "the label that shows the locker code (null)");
    d.field("ballHint", &Hints::ballHint, "the locker-code hint panel (null)");
    d.field("timer", &Hints::timer, "game seconds since the last request (300)");
    d.field("hintBtnGameobj", &Hints::hintBtnGameobj, "the button usable only while timer is above 180 (null)");
    d.field("walkthroughs", &Hints::walkthroughs,
            "walkthrough video links of the train track, train lever, access card and final puzzle, opened when not empty (build settings)");
    d.field("walkthroughPanel", &Hints::walkthroughPanel, "the panel that shows a walkthrough in the game (null)");
    d.field("walkthroughTitle", &Hints::walkthroughTitle, "its heading (Text)");
    d.field("walkthroughText", &Hints::walkthroughText, "its steps (Text)");
    d.field("walkthroughPicture", &Hints::walkthroughPicture, "its picture of the place (Image)");
    // Titles, steps, views and links are parallel lists: one index must mean the same puzzle in
    // each.
    d.field("walkthroughTitles", &Hints::walkthroughTitles, "the heading of each walkthrough: train track, train lever, access card, final puzzle");
    d.field("walkthroughSteps", &Hints::walkthroughSteps, "the steps of each walkthrough, by the same index");
    d.field("walkthroughViews", &Hints::walkthroughViews,
            "a camera object at each place, drawing into a render texture; active only while its walkthrough shows");
    d.field("offerText", &Hints::offerText, "the note line that says a hint comes free when no ad can be had, and when (Text)");
    d.field("adWait", &Hints::adWait, "real seconds a request waits for a rewarded ad to load before the free wait (5)");
    d.field("freeHintWait", &Hints::freeHintWait, "real seconds after which a hint with no ad to be had is given free (30)");
    d.op("OpenHint", &Hints::OpenHint);
    d.op("CloseWalkthrough", &Hints::CloseWalkthrough);
    d.op("CloseHint", &Hints::CloseHint);
    d.op("BallPuzzle", &Hints::BallPuzzle);
    d.op("TrainTrackPuzzle", &Hints::TrainTrackPuzzle);
    d.op("TrainLeverPuzzle", &Hints::TrainLeverPuzzle);
    d.op("AccessCardPuzzle", &Hints::AccessCardPuzzle);
    d.op("FinalPuzzle", &Hints::FinalPuzzle);
    d.op("TurnOnBtn", &Hints::TurnOnBtn);
    d.op("ShowHint", &Hints::ShowHint);
    d.op("Ball_Puzzle", &Hints::Ball_Puzzle);
}

}  // namespace lt::game
