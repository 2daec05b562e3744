#pragma once
// A full-screen panel: the keypad, the hints, the pause panel, the won and caught screens.
//
// A ModalPanel is shown while its object is laid out on an active canvas with some of its rect on the
// window (a panel parked off the screen, to slide in later, is not shown). The panel shown last is
// the open one: it draws above every canvas over a shade, and only its controls take fingers that go
// down. A panel shown earlier that is still up is covered: neither drawn nor touched until the
// panels shown after it have gone, so that one panel at a time is on the screen, whole and readable.
// As a panel is shown, every finger down is released (the controls holding them let go without a
// click, the look lets go; Input::releaseFingers), so nothing that was under way goes on beneath it.
// A panel inside another panel belongs to the outer one.
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/scene/Describe.h"

namespace lt {

class ModalPanel : public Component {
public:
    Color shade{0, 0, 0, 0.55f};  ///< drawn over the whole window beneath the panel while it is open
    bool pausesGame = false;      ///< game time stands still while the panel is shown (open or covered)

    static void describe(Describe<ModalPanel>& d) {
        d.doc("A full-screen panel: while shown it draws on top over a shade and alone takes fingers; "
              "the fingers down as it opens are released. Put it on the panel's root rect.");
        d.field("shade", &ModalPanel::shade, "colour over the window beneath the open panel ([0, 0, 0, 0.55])");
        d.field("pausesGame", &ModalPanel::pausesGame, "game time stands still while it is shown (false)");
    }
};

}  // namespace lt
