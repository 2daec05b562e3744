#pragma once
// The hint panel: five puzzle hints, each behind a rewarded ad. A hint's button becomes usable once a
// hint zone (HintTrigger) has unlocked it; pressing it asks the ad service for a rewarded ad and marks
// the hint pending; the next reward the ad service reports delivers every pending hint at once (the
// locker code panel, or a walkthrough). A walkthrough is given in the game: a panel with the steps for
// that place and a live picture of it from a camera placed in the level; its video link is opened as
// well where the build sets one. After each request the button hintBtnGameobj rests for 180 seconds of
// game time. When no rewarded ad can be had (the network is unreachable, there is no ad service, or
// none has loaded 5 s after the request) the hint comes free after a 30 s wait instead, and the
// panel's note line says so and counts the wait down.
#include <deque>
#include <array>
#include <string>

#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

class AdMob;
class Locker;

class Hints : public Component {
public:
    /// Game seconds a request keeps hintBtnGameobj unusable.
    static constexpr float kRequestPause = 180;

    Ref<GameObject> hintUI;         ///< level data: the hint panel
    bool isHint = false;            ///< the hint panel is shown
    bool isRewardedAdShown = false; ///< kept for level data; the ad service's flag is the one read
    // Unlocked by the hint zones, for the rest of the level.
    bool isBallPH = false, isTrainTrackPuzzle = false, isTrainLeverPuzzle = false, isAccessCardPuzzle = false,
         isFinalPuzzle = false;
    // Requested and not yet delivered.
    bool isBallPHA = false, isTrainTrackPuzzleA = false, isTrainLeverPuzzleA = false, isAccessCardPuzzleA = false,
         isFinalPuzzleA = false;
    std::array<Ref<Button>, 5> hintBtn;  ///< level data: locker code, train track, train lever, access card, final
    Ref<Locker> locker;                  ///< found at start (may be absent)
    Ref<Text> lockerCode;                ///< level data: the code label inside the locker-code panel
    Ref<GameObject> ballHint;            ///< level data: the locker-code panel
    Ref<AdMob> admediation;              ///< found at start (may be absent)
    float timer = 300;                   ///< game seconds since the last request (starts past the pause)
    Ref<Button> hintBtnGameobj;          ///< level data: usable only while timer is above 180
    /// Walkthrough video links of the train track, train lever, access card and final puzzle; default
    /// from the build's settings ("/links/walkthroughs/0" … "/3").
    std::array<std::string, 4> walkthroughs;
    // The walkthroughs in the game (level data), by the same index.
    Ref<GameObject> walkthroughPanel;                 ///< the panel that shows one
    Ref<Text> walkthroughTitle, walkthroughText;      ///< its heading and its steps
    Ref<Image> walkthroughPicture;                    ///< its picture of the place
    std::array<std::string, 4> walkthroughTitles;     ///< the heading of each
    std::array<std::string, 4> walkthroughSteps;      ///< the steps of each
    std::array<Ref<GameObject>, 4> walkthroughViews;  ///< a camera drawing into a render texture at each place; shown while its walkthrough is
    // Hints without an ad (level data).
    Ref<Text> offerText;       ///< the note line that says a hint comes without an ad, and when
    float adWait = 5;          ///< real seconds a request waits for a rewarded ad to load (5)
    float freeHintWait = 30;   ///< real seconds after which a hint with no ad to be had comes free (30)

    Hints();
    void start() override;
    void update() override;

    void OpenHint();
    void CloseHint();
    void BallPuzzle();
    void TrainTrackPuzzle();
    void TrainLeverPuzzle();
    void AccessCardPuzzle();
    void FinalPuzzle();
    void TurnOnBtn();
    void ShowHint();
    void Ball_Puzzle();
    /// Closes the walkthrough shown, or shows the next one delivered with it.
    void CloseWalkthrough();

    static void describe(Describe<Hints>& d);

private:
    Routine Wait();
    void request(bool& pending);
    /// Opens walkthrough `index` and clears the pending flag and the ad service's reward.
    void deliverLink(bool& pending, size_t index);
    void showWalkthrough(size_t index);
    std::deque<size_t> m_walkthroughs;  // delivered and not yet closed; the first is shown
    /// Where a request without a ready ad stands: waiting for one to load, or for its free hint.
    enum class Offer { None, LookingForAd, FreeWait };
    void enterOffer(Offer o);
    bool rewardedAdReady() const;
    void updateOffer();
    Offer m_offer = Offer::None;
    float m_offerTime = 0;  // real seconds in the present offer state
    bool m_offline = false;
};

}  // namespace lt::game
