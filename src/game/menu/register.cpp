#include "game/ads/GameAds.h"
#include "game/ads/InternetCheck.h"
#include "game/menu/Captions.h"
#include "game/menu/LinkButton.h"
#include "game/menu/LoadingBar.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MainMenuItems.h"
#include "game/menu/Next_Level.h"
#include "game/menu/PauseDifficulty.h"
#include "game/menu/ScareFade.h"
#include "game/menu/Settings.h"
#include "game/register.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::game {

// The menus, scene flow and settings, with the ad placement and the internet check that the menu
// and every level carry.
void registerMenuTypes() {
    auto& r = TypeRegistry::global();
    r.add<MainMenu>("MainMenu");
    r.add<Next_Level>("Next_Level");
    r.add<MainMenuItems>("MainMenuItems");
    r.add<Settings>("Settings");
    r.add<GameAds>("GameAds");
    r.add<InternetCheck>("InternetCheck");
    r.add<LoadingBar>("LoadingBar");
    // The comfort settings' helpers: captions, the gentle scare, the pause panel's difficulty.
    r.add<Captions>("Captions");
    r.add<ScareFade>("ScareFade");
    r.add<PauseDifficulty>("PauseDifficulty");
    r.add<LinkButton>("LinkButton");
}

}  // namespace lt::game
