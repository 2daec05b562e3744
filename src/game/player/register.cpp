/*
 * Adds player component types to the global type registry, each under a string that matches its
 * class name.
 */
#include "game/player/CheckButtonPress.h"
#include "game/player/FirstPersonMobileController.h"
#include "game/player/HandedLayout.h"
#include "game/player/JoyButton.h"
#include "game/player/MobileButtonHandler.h"
#include "game/player/MoveCamera.h"
#include "game/player/OutOfBounds.h"
#include "game/player/PlayerCam.h"
#include "game/player/PlayerMovementMobile.h"
#include "game/player/Player_Controller.h"
#include "game/player/UIElements.h"
#include "game/player/UIShootHandler.h"
#include "game/player/playerSpeedCtr.h"
#include "game/register.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::game {

void registerPlayerTypes() {
    // Taken by reference, so the adds below reach the shared registry and not a local copy.
    auto& r = TypeRegistry::global();
    // The string is independent of the C++ type: renaming a class leaves its registered name
    // unchanged, while editing the string changes the name the type is registered under.
    r.add<FirstPersonMobileController>("FirstPersonMobileController");
    r.add<PlayerMovementMobile>("PlayerMovementMobile");
    r.add<PlayerCam>("PlayerCam");
    r.add<MoveCamera>("MoveCamera");
    r.add<playerSpeedCtr>("playerSpeedCtr");
    r.add<UIShootHandler>("UIShootHandler");
    r.add<CheckButtonPress>("CheckButtonPress");
    r.add<JoyButton>("JoyButton");
    r.add<MobileButtonHandler>("MobileButtonHandler");
    r.add<UIElements>("UIElements");
    r.add<Player_Controller>("Player_Controller");
    r.add<OutOfBounds>("OutOfBounds");
    r.add<HandedLayout>("HandedLayout");
}

}  // namespace lt::game
