// Story trigger zones through real trigger volumes: near flags, hints on the warning line,
// checkpoints; the box's small-light hint; the objective-name zones.
#include <gtest/gtest.h>

#include "game/interaction/CollectButton.h"
#include "game/state/InteractionManager.h"
#include "game/state/ObjectiveManager.h"
#include "game/state/RestoreFixture.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Graphic.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

// Moves the player into and out of trigger boxes in the full restore level and checks what
// entering and leaving change. A story zone sets its near flag, may write a checkpoint, and shows
// its hint unless the item or the finished step makes it needless; leaving undoes the flag and the
// warning line. The zones share this centre, ten units along z from where the player starts. The
// last test uses a view ray instead of a zone.
const Vec3 kZoneCentre{0, 1, 10};

/// A trigger box about kZoneCentre with the given components.
Json zone(const std::string& id, Json components) {
    // The box reaches 1.5 units from its centre on each axis, so it covers z 8.5 to 11.5 and the
    // player's start at z 0 lies outside.
    components.push_back(component("BoxCollider", {{"isTrigger", true}, {"size", {3, 3, 3}}}));
    return object(id, components, {{"position", {kZoneCentre.x, kZoneCentre.y, kZoneCentre.z}}});
}

Json storyZone(const char* kind) {
    return zone("zone", {component("CheckPlayerTrigger", {{"boollean", kind}, {"Mstring", "Bring the right thing"}, {"textIndex", 4}})});
}

struct Zones : ::testing::Test {
    World w;
    void load(std::vector<Json> extra) {
        std::vector<Json> objs = test::restoreObjects();
        for (auto& o : extra) objs.push_back(std::move(o));
        ASSERT_TRUE(w.load(test::level(objs)));
        w.step();
    }
    // Sets the position directly, because the fixture disables player movement. The three steps
    // give the trigger volumes time to report the entry or exit.
    void walkTo(Vec3 p) {
        w.obj("player")->transform().setPosition(p);
        w.step(3);
    }
    void enter() { walkTo(kZoneCentre); }
    void leave() { walkTo({0, 1, 0}); }
    InteractionManager& im() { return *w.get<InteractionManager>("im"); }
    GameObject& warning() { return *w.obj("warning"); }
    std::string warningText() { return w.get<Text>("warning")->text; }
};

}  // namespace

TEST_F(Zones, EntrySetsTheNearFlagWritesTheCheckpointAndHintsUnlessTheItemOrTheStepIsThere) {
    using Flag = bool InteractionManager::*;
    struct Case {
        const char* kind;
        Flag near;
        Flag given;  // set before entry (an item held or a step done), or null
        // What entry should leave behind: the hint shown, the position keys written, the scale
        // keys written.
        bool hint, position, scale;
    };
    // The FireBox rows show that either holding the axe or having broken the glass is enough to
    // suppress the hint. The checkpoint does not depend on the hint: FireBox stores the position
    // in all three rows. Saw and TicketCard store the scale too, and Bmt, Liver and Plug store
    // nothing.
    const Case cases[] = {
        {"FireBox", &InteractionManager::isFireBox, &InteractionManager::axe, false, true, false},
        {"FireBox", &InteractionManager::isFireBox, &InteractionManager::isGlassBroken, false, true, false},
        {"FireBox", &InteractionManager::isFireBox, nullptr, true, true, false},
        {"Saw", &InteractionManager::isSaw, nullptr, true, true, true},
        {"TicketCard", &InteractionManager::isGateCard, &InteractionManager::GateCard, false, true, true},
        {"Bmt", &InteractionManager::isBmt, &InteractionManager::isBmtDoorOpen, false, false, false},
        {"Liver", &InteractionManager::isLiver, nullptr, true, false, false},
        {"Plug", &InteractionManager::isPlug, &InteractionManager::plug, false, false, false},
        // Nothing ever sets TrainEngineLiver, so its hint always shows.
        {"TrainEngineLiver", &InteractionManager::isTrainEngineLiver, nullptr, true, true, false},
    };
    for (const Case& c : cases) {
        World fresh;
        std::vector<Json> objs = test::restoreObjects();
        objs.push_back(storyZone(c.kind));
        ASSERT_TRUE(fresh.load(test::level(objs)));
        fresh.step();
        auto* m = fresh.get<InteractionManager>("im");
        // Has to be set before the player is moved, because the hint is decided on entry.
        if (c.given) m->*c.given = true;
        fresh.obj("player")->transform().setPosition(kZoneCentre);
        fresh.step(3);
        EXPECT_TRUE(m->*c.near) << c.kind;
        EXPECT_EQ(fresh.obj("warning")->activeSelf(), c.hint) << c.kind;
        EXPECT_EQ(fresh.get<Text>("line4")->text == "Bring the right thing", c.hint) << c.kind;
        EXPECT_EQ(fresh.store().hasKey("Test/PlayerX"), c.position) << c.kind;
        // The store starts empty, without the SavePlayerScale milestone that makes the start step
        // save the scale, so this key can only come from the zone.
        EXPECT_EQ(fresh.store().hasKey("Test/PlayerSX"), c.scale) << c.kind;
        // The player started at z 0, so a stored 10 shows that the checkpoint was taken after the
        // move into the zone.
        if (c.position) EXPECT_EQ(fresh.store().getFloat("Test/PlayerZ"), kZoneCentre.z) << c.kind;
        fresh.obj("player")->transform().setPosition({0, 1, 0});
        fresh.step(3);
        EXPECT_FALSE(m->*c.near) << c.kind;
    }
}

TEST_F(Zones, TheHintGoesToTheWarningLineAndTheAnnouncement) {
    load({storyZone("Saw")});
    enter();
    EXPECT_TRUE(warning().activeSelf());
    EXPECT_EQ(warningText(), "Bring the right thing");
    EXPECT_EQ(w.get<Text>("announce")->text, "Bring the right thing");
}

TEST_F(Zones, LeavingAnyZoneEmptiesAndHidesTheWarningLine) {
    load({zone("zone", {component("CheckPlayerTrigger", {{"boollean", "Axe"}})})});
    enter();
    EXPECT_FALSE(warning().activeSelf());  // an Axe zone does nothing on entry
    // The line is shown and filled by hand, since this zone did neither. Leaving must clear it
    // whoever wrote the text.
    warning().setActive(true);
    w.get<Text>("warning")->text = "Find Small Light";
    leave();
    EXPECT_FALSE(warning().activeSelf());
    EXPECT_EQ(warningText(), "");
}

TEST_F(Zones, OnlyThePlayerTriggersAZone) {
    load({storyZone("FireBox")});
    // Only the tag is changed. walkTo finds the player by id, so the same body still enters the
    // box and the tag is what makes the difference.
    w.obj("player")->setTag("Untagged");
    enter();
    EXPECT_FALSE(im().isFireBox);
    EXPECT_FALSE(w.store().hasKey("Test/PlayerX"));
}

TEST_F(Zones, AnObjectiveZoneNamesTheObjectiveOnceAndOnlyWhenLookedAtIfAskedTo) {
    load({zone("named", {component("ObjectiveTrigger", {{"tType", 0}, {"whatIsObj", "Find the axe"}})})});
    enter();
    EXPECT_EQ(w.get<ObjectiveManager>("om")->objectiveName, "Find the axe");
    // The zone destroys itself after naming the objective, and that is what keeps it from acting
    // twice.
    EXPECT_EQ(w.obj("named"), nullptr);

    World other;
    std::vector<Json> objs = test::restoreObjects();
    objs.push_back(zone("looked", {component("ObjectiveTrigger", {{"tType", 1}, {"whatIsObj", "Find the saw"}})}));
    ASSERT_TRUE(other.load(test::level(objs)));
    other.step();
    other.obj("player")->transform().setPosition(kZoneCentre);
    other.step(3);
    EXPECT_EQ(other.get<ObjectiveManager>("om")->objectiveName, "");  // no view ray: not looking at it
    // The zone is used up by the entry even though it gave no name, so looking at it later has no
    // effect.
    EXPECT_EQ(other.obj("looked"), nullptr);
}

TEST_F(Zones, TheBoxHintIsGivenOnceAndOnlyWithoutTheShrinkLight) {
    // The camera and the crate sit at height 20, far above the player and the zones. The crate is
    // 4 units ahead of the camera, within the ray's range of 10, and on the one layer the ray
    // tests.
    load({object("viewer", {component("RaycastObject", {{"PlayerCamera", test::ref("eye", "Camera")}, {"rayRange", 10}, {"rayCastLayer", {"Interactable"}}})},
                 {{"children", {object("eye", {component("Camera")}, {{"position", {0, 20, 0}}})}}}),
          object("bigCrate", {component("BoxCollider"), component("WarningTextForBox")}, {{"layer", "Interactable"}, {"position", {0, 20, 4}}})});
    auto* cb = w.get<CollectButton>("cb");
    // With the light in hand, three steps of holding the button on the crate must give no message.
    im().smallLight = true;
    cb->isCollectBtnPressed = true;
    w.step(3);
    EXPECT_FALSE(w.obj("message")->activeSelf());
    // The button is still down from before, so taking the light away is enough to bring the hint
    // in the next step, without a new press.
    im().smallLight = false;
    w.step();
    EXPECT_TRUE(w.obj("message")->activeSelf());
    EXPECT_EQ(w.get<Text>("message")->text, "Find small light to make object small");
    EXPECT_EQ(w.get<Text>("line1")->text, "Find small light to make object small");
    // A message starts a routine that later empties its label, so an unchanged count shows that no
    // second message was sent. The text alone could not show it, as a repeat would read the same.
    const size_t routines = w.scene().routines().count();
    // One step with the button up makes what follows a real second press and not the rest of the
    // first.
    cb->isCollectBtnPressed = false;
    w.step();
    cb->isCollectBtnPressed = true;
    w.step(3);
    EXPECT_EQ(w.scene().routines().count(), routines);  // no second message
}
