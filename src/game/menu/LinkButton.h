#pragma once
// A menu button that opens an outbound link of the build settings ("/links/moreGames" and the like).
// A build that has no real address for the link does not show the button: a button that opens
// nothing, or a placeholder page, would tell the player something false. A real address is an http
// or https address that the App would open, on a host outside the names reserved for examples and
// tests (example.com, .example, .test, .invalid, localhost).
#include <string>

#include "runtime/scene/Describe.h"

namespace lt::game {

class LinkButton : public Component {
public:
    std::string setting;  ///< level data: the build setting that holds the address ("/links/privacyPolicy")

    void start() override;

    /// The address is one a player can be sent to (see above).
    static bool isRealAddress(const std::string& address);

    static void describe(Describe<LinkButton>& d);
};

}  // namespace lt::game
