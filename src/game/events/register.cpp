/*
 * Enters the event components in the global type registry, pairing each C++ type with a string
 * name.
 */
#include "game/events/ConversationTrigger.h"
#include "game/events/CutScene.h"
#include "game/events/HintTrigger.h"
#include "game/events/Hints.h"
#include "game/events/JumpScareTrigger.h"
#include "game/events/RestrictedArea.h"
#include "game/events/TurnOnGrumlo.h"
#include "game/events/TurnOnTutorial.h"
#include "game/events/TutorialScript.h"
#include "game/events/TutorialTrigger.h"
#include "game/events/tvStart.h"
#include "game/register.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::game {

// Hints, cut scenes, jump scares, tutorial panels and scene switches.
void registerEventTypes() {
    // Held by reference so that the additions land in the shared registry and not in a copy.
    auto& r = TypeRegistry::global();
    // Each name is spelled exactly like its class. A new event component needs its header included
    // above as well as a line here, because add takes the type itself.
    r.add<Hints>("Hints");
    r.add<HintTrigger>("HintTrigger");
    r.add<CutScene>("CutScene");
    r.add<JumpScareTrigger>("JumpScareTrigger");
    r.add<RestrictedArea>("RestrictedArea");
    r.add<TutorialTrigger>("TutorialTrigger");
    r.add<TutorialScript>("TutorialScript");
    r.add<TurnOnTutorial>("TurnOnTutorial");
    r.add<TurnOnGrumlo>("TurnOnGrumlo");
    r.add<ConversationTrigger>("ConversationTrigger");
    r.add<tvStart>("tvStart");
}

}  // namespace lt::game
