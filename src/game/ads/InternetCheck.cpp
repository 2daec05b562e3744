/*
 * Asks the App service whether a network is reachable and switches one popup object to match.
 */
#include "game/ads/InternetCheck.h"

#include "runtime/app/App.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Time.h"

namespace lt::game {

void InternetCheck::update() {
    // Counts frames of the run, not of this component: one that starts at frame 450 is next
    // checked at 600, so start() makes its own check.
    if (time().frameCount % kCheckEveryFrames == 0) CheckInternetConnection();
}

void InternetCheck::CheckInternetConnection() {
    App* app = service<App>();
    // Without the service the popup stays as it was.
    if (!app) return;
    if (app->internetReachability() == Reachability::NotReachable) ShowPopup(kNoInternetMessage);
    else HidePopup();
}

void InternetCheck::ShowPopup(std::string) {
    if (GameObject* popup = popupText.get()) popup->setActive(true);
}

void InternetCheck::HidePopup() {
    if (GameObject* popup = popupText.get()) popup->setActive(false);
}

void InternetCheck::describe(Describe<InternetCheck>& d) {
    d.doc("Shows its popup while the device has no network (checked at start and every 300 frames).");
    d.field("popupText", &InternetCheck::popupText, "popup object shown while offline (null)");
    d.op("CheckInternetConnection", &InternetCheck::CheckInternetConnection);
    d.op("ShowPopup", &InternetCheck::ShowPopup);
    d.op("HidePopup", &InternetCheck::HidePopup);
}

}  // namespace lt::game
