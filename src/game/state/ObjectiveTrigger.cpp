/*
 * Sets the objective name when the player enters a zone: start looks up the manager and the view
 * ray, entry writes whatIsObj into the manager, whose update copies it to the label, and the
 * zone's object is then destroyed.
 */
#include "game/state/ObjectiveTrigger.h"

#include "game/interaction/RaycastObject.h"
#include "game/state/ObjectiveManager.h"
#include "runtime/physics/Collider.h"

namespace lt::game {

void ObjectiveTrigger::start() {
    objManager = scene().findObjectOfType<ObjectiveManager>();
    ray = scene().findObjectOfType<RaycastObject>();
}

void ObjectiveTrigger::onTriggerEnter(Collider& other) {
    // Other colliders leave before the destroy below, so they do not use up the zone.
    if (!other.gameObject().compareTag("Player")) return;
    // Sampled only at the moment of entry, and false without a ray: a type 1 zone entered while
    // looking elsewhere sets nothing and is still destroyed.
    const bool looking = ray && ray->current() == &gameObject();
    if (objManager && (tType == 0 || (tType == 1 && looking))) objManager->objectiveName = whatIsObj;
    // Each zone acts at most once per level.
    scene().destroy(gameObject());
}

void ObjectiveTrigger::describe(Describe<ObjectiveTrigger>& d) {
    d.doc("a zone that sets the objective name on the player's entry, then removes itself");
    d.field("tType", &ObjectiveTrigger::tType, "0: on entry; 1: on entry while looking at this object (0)");
    d.field("whatIsObj", &ObjectiveTrigger::whatIsObj, "the objective name to set");
    d.check([](const ObjectiveTrigger& t, ComponentCheck& report) {
        if (t.tType != 0 && t.tType != 1)
            report.warning("tType", "tType " + std::to_string(t.tType) + " is neither 0 (on entry) nor 1 (on entry while looking at the "
                                    "zone): the zone never sets the objective name and removes itself on the player's first entry");
    });
}

}  // namespace lt::game
