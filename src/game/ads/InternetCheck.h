#pragma once
// The no-network popup: checked at start and then every 300th frame of the run (every 5 s at 60
// frames per second). It only tells the player; nothing is paused behind it.
#include <string>

#include "runtime/core/Component.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class InternetCheck : public Component {
public:
    Ref<GameObject> popupText;  ///< the popup asking the player to connect; its text is level data (null)

    /// Frames between checks, counted from the start of the run.
    static constexpr int64_t kCheckEveryFrames = 300;
    static constexpr const char* kNoInternetMessage =
        "No internet connection. Please enable your internet to continue playing.";

    void start() override { CheckInternetConnection(); }
    void update() override;

    /// Hides the popup while the device reaches a network (mobile data or a local network), shows it
    /// while it reaches none.
    void CheckInternetConnection();
    /// Shows the popup; the message is not written into it.
    void ShowPopup(std::string message);
    void HidePopup();

    static void describe(Describe<InternetCheck>& d);
};

}  // namespace lt::game
