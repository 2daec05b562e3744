/*
 * Adds the ad service to the global registry as "AdMob".
 */
#include "game/ads/AdMob.h"
#include "game/register.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::game {

void registerAdsTypes() { TypeRegistry::global().add<AdMob>("AdMob"); }

}  // namespace lt::game
