// Level files and scene switching, through the real loader and scene manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/scene/Binding.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/LevelLoader.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/scene/TypeRegistry.h"

#include "LevelFolder.h"

using namespace lt;

namespace {

// EnumNames<Mood> repeats the numbers 0 and 1 behind these enumerators by hand, and a level may
// give the number instead of the name, as object "c" does with "mood": 1.
enum class Mood { Calm, Scared };

class Lamp : public Component {
public:
    float range = 5;
    bool lit = false;
    Mood mood = Mood::Calm;
    LayerMask mask;
    Ref<GameObject> partner;
    std::vector<Binding> onSwitch;
    int switches = 0;
    void Switch() { ++switches; }
    void SetRange(float r) { range = r; }
    // The strings are the keys a level file must use. Names given to op() are what a binding's
    // "call" may name, and SetRange takes the binding's "arg" as its parameter.
    static void describe(Describe<Lamp>& d) {
        d.field("range", &Lamp::range)
            .field("lit", &Lamp::lit)
            .field("mood", &Lamp::mood)
            .field("mask", &Lamp::mask)
            .field("partner", &Lamp::partner)
            .field("onSwitch", &Lamp::onSwitch)
            .op("Switch", &Lamp::Switch)
            .op("SetRange", &Lamp::SetRange);
    }
};

/// Counts its starts and updates, so a test can see which scene is running.
class Ticker : public Component {
public:
    int ticks = 0;
    void update() override { ++ticks; }
};

/// Looks, while it wakes, for a Ticker anywhere in the level.
class Finder : public Component {
public:
    bool found = false;
    // The answer is taken once, at wake time, and not refreshed: a Ticker created after this call
    // leaves found false.
    void awake() override { found = scene().findObjectOfType<Ticker>() != nullptr; }
};

/// A field that, as it is read, takes the value of a field its type declares before it.
struct Echo {
    const int* source = nullptr;
    int seen = -1;
};

/// Declares "zFirst" before "aSecond": the loader must read them in that order, not by name.
class OrderProbe : public Component {
public:
    int zFirst = 0;
    Echo aSecond;
    // The address belongs to this one probe. Copying an Echo member by member would leave the copy
    // looking at another probe's zFirst, so FieldTraits<Echo>::copy moves only seen.
    OrderProbe() { aSecond.source = &zFirst; }
    static void describe(Describe<OrderProbe>& d) { d.field("zFirst", &OrderProbe::zFirst).field("aSecond", &OrderProbe::aSecond); }
};

}  // namespace

template <>
struct lt::FieldTraits<Echo> {
    // Ignores the JSON value and looks through source at the moment of reading. That makes the
    // order visible: with zFirst given as 7, seen becomes 7 if zFirst was read before and 0 if
    // not.
    static void read(const Json&, Echo& v, ReadContext&) { v.seen = v.source ? *v.source : -1; }
    static Json write(const Echo& v) { return v.seen; }
    static void copy(const Echo& s, Echo& d, const CloneMap&) { d.seen = s.seen; }
    static Json schema() { return {{"type", "boolean"}}; }
};

template <>
struct lt::EnumNames<Mood> {
    // Each number must equal the enumerator's value. A name missing here, such as "Angry", makes
    // the level fail with an error at the field's pointer.
    static constexpr std::pair<const char*, int> values[] = {{"Calm", 0}, {"Scared", 1}};
};

namespace {

class LevelTest : public lt::test::LevelFolder {
protected:
    // googletest runs this once per suite, and SceneSwitchTest inherits it, so a process that runs
    // both suites adds the same names to the global registry twice.
    static void SetUpTestSuite() {
        TypeRegistry::global().add<Lamp>("Lamp");
        TypeRegistry::global().add<Ticker>("Ticker");
        TypeRegistry::global().add<Finder>("Finder");
        TypeRegistry::global().add<OrderProbe>("OrderProbe");
        loadShippedProject();
    }
    std::vector<std::string> messages(const PrepareResult& r) {
        std::vector<std::string> out;
        for (const auto& e : r.errors) out.push_back(e.pointer + ": " + e.message);
        return out;
    }
};

TEST_F(LevelTest, FieldsReferencesAndBindingsArriveInTheScene) {
    // Object "a" refers to "b" before "b" appears in the list. The mask mixes a layer name with a
    // layer number, and "c" sits under an inactive parent.
    const char* level = R"({"objects": [
        {"id": "a", "layer": "Interactable", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Lamp", "range": 2.5, "lit": true, "mood": "Scared", "mask": ["Enemy", 12],
                         "partner": "#b", "onSwitch": [{"target": "#b", "component": "Lamp", "call": "SetRange", "arg": 9}]}]},
        {"id": "b", "active": false, "children": [{"id": "c", "components": [{"type": "Lamp", "mood": 1}]}],
         "components": [{"type": "Lamp"}]}
    ]})";
    auto r = prepare(level);
    ASSERT_TRUE(r.ok()) << r.errorText();
    Engine e;
    ASSERT_TRUE(buildLevel(*r.level, e));
    GameObject* a = findLevelObject(e.scene(), "a");
    GameObject* b = findLevelObject(e.scene(), "b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->layer(), 7);
    EXPECT_NEAR(a->transform().position().x, 1, 1e-5);
    auto* lamp = a->getComponent<Lamp>();
    EXPECT_FLOAT_EQ(lamp->range, 2.5f);
    EXPECT_TRUE(lamp->lit);
    EXPECT_EQ(lamp->mood, Mood::Scared);
    // Enemy is layer 9, so the mask holds 9 and 12; layer 7 belongs to the object itself and must
    // not leak into it.
    EXPECT_TRUE(lamp->mask.contains(9) && lamp->mask.contains(12) && !lamp->mask.contains(7));
    EXPECT_EQ(lamp->partner.get(), b);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(findLevelObject(e.scene(), "c")->getComponent<Lamp>()->mood, Mood::Scared);
    // Runs the one binding: it calls SetRange(9) on the Lamp of "b", whose range was the default 5
    // because its JSON gives none. The target being inactive does not stop the call.
    callAll(lamp->onSwitch);
    EXPECT_FLOAT_EQ(b->getComponent<Lamp>()->range, 9.0f);
}

TEST_F(LevelTest, FieldsAreReadInTheOrderTheirTypeDeclaresThem) {
    // The JSON names aSecond first, and it also sorts first by name, so neither file order nor
    // alphabetical order would give 7; both would leave seen at 0.
    auto r = prepare(R"({"objects": [{"id": "p", "components": [{"type": "OrderProbe", "aSecond": true, "zFirst": 7}]}]})");
    ASSERT_TRUE(r.ok()) << r.errorText();
    Engine e;
    ASSERT_TRUE(buildLevel(*r.level, e));
    EXPECT_EQ(findLevelObject(e.scene(), "p")->getComponent<OrderProbe>()->aSecond.seen, 7);
}

TEST_F(LevelTest, EveryProblemIsReportedAtOnceWithItsPointer) {
    auto r = prepare(R"({"objects": [
        {"id": "a", "components": [{"type": "Lantern"}]},
        {"id": "a"},
        {"id": "d", "layer": "Ceiling", "tag": "Nope", "components": [
            {"type": "Lamp", "range": "far", "colour": 1, "partner": "#ghost", "mood": "Angry",
             "onSwitch": [{"target": "#d", "component": "Lamp", "call": "Explode"}]}]},
        {"template": "Missing", "id": "m"},
        {"idd": "typo"}
    ]})");
    ASSERT_FALSE(r.ok());
    const auto m = messages(r);
    // True when one single line has both the pointer and the words. The ": " after the pointer
    // stops a shorter one from matching a longer one, as /objects/4/id would match /objects/4/idd.
    auto has = [&](const std::string& pointer, const std::string& words) {
        for (const auto& line : m)
            if (line.starts_with(pointer + ": ") && line.find(words) != std::string::npos) return true;
        return false;
    };
    SCOPED_TRACE(r.errorText());
    EXPECT_TRUE(has("/objects/0/components/0/type", "Lantern"));
    EXPECT_TRUE(has("/objects/1/id", "duplicate id \"a\""));
    EXPECT_TRUE(has("/objects/2/layer", "Ceiling"));
    EXPECT_TRUE(has("/objects/2/tag", "Nope"));
    EXPECT_TRUE(has("/objects/2/components/0/range", "far"));
    EXPECT_TRUE(has("/objects/2/components/0/colour", "colour"));
    EXPECT_TRUE(has("/objects/2/components/0/partner", "ghost"));
    EXPECT_TRUE(has("/objects/2/components/0/mood", "Angry"));
    EXPECT_TRUE(has("/objects/2/components/0/onSwitch/0/call", "Explode"));
    EXPECT_TRUE(has("/objects/3/template", "Missing"));
    EXPECT_TRUE(has("/objects/4/idd", "idd"));
    for (const auto& e : r.errors) EXPECT_EQ(e.file, assets + "/levels/Test.json");

    auto broken = prepare(R"({"objects": [ {"id": "x",} ]})");
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.errorText().find("not valid JSON"), std::string::npos) << broken.errorText();
}

TEST_F(LevelTest, TemplatesScopeTheirIdsAndTakeOverrides) {
    write("templates/Station.json", R"({"id": "root", "components": [{"type": "Lamp", "partner": "#glass"}],
        "children": [{"id": "glass", "components": [{"type": "Lamp", "range": 1, "partner": "#/hero"}]}]})");
    // An instance's own id takes the place of the template's "root" and prefixes the ids below it,
    // giving "north", "north/glass", "south" and "south/glass".
    auto r = prepare(R"({"objects": [
        {"id": "hero"},
        {"id": "north", "template": "Station", "position": [10, 0, 0]},
        {"id": "south", "template": "Station",
         "overrides": {"glass": {"active": false, "components": [{"type": "Lamp", "range": 4}]}}},
        {"id": "user", "components": [{"type": "Lamp", "partner": "#south/glass"}]}
    ]})");
    ASSERT_TRUE(r.ok()) << r.errorText();
    Engine e;
    ASSERT_TRUE(buildLevel(*r.level, e));
    Scene& s = e.scene();
    GameObject* ng = findLevelObject(s, "north/glass");
    GameObject* sg = findLevelObject(s, "south/glass");
    ASSERT_TRUE(ng && sg);
    EXPECT_NE(ng, sg);
    EXPECT_EQ(findLevelObject(s, "north")->getComponent<Lamp>()->partner.get(), ng);  // inner ids stay inside
    EXPECT_EQ(ng->getComponent<Lamp>()->partner.get(), findLevelObject(s, "hero"));    // "#/" is absolute
    EXPECT_NEAR(ng->transform().position().x, 10, 1e-5);
    EXPECT_FLOAT_EQ(ng->getComponent<Lamp>()->range, 1.0f);
    EXPECT_FLOAT_EQ(sg->getComponent<Lamp>()->range, 4.0f);  // an override patches, it does not add
    // Overrides match a component by type: the template's Lamp goes from range 1 to 4, and a
    // second Lamp would show up here as a count of 2.
    EXPECT_EQ(sg->getComponents<Lamp>().size(), 1u);
    EXPECT_FALSE(sg->activeSelf());
    EXPECT_EQ(findLevelObject(s, "user")->getComponent<Lamp>()->partner.get(), sg);

    auto bad = prepare(R"({"objects": [{"id": "x", "template": "Station", "overrides": {"window": {}}}]})");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.errorText().find("no object \"window\" inside template \"Station\""), std::string::npos) << bad.errorText();
}

TEST_F(LevelTest, EveryObjectOfALevelIsThereWhenTheFirstOneWakes) {
    // The Ticker is placed as late as possible, last in the list and one level down as a child, so
    // building and waking objects one at a time would leave the first Finder with false.
    auto r = prepare(R"({"objects": [
        {"id": "early", "components": [{"type": "Finder"}]},
        {"id": "hidden", "active": false, "components": [{"type": "Finder"}]},
        {"id": "late", "children": [{"id": "ticker", "components": [{"type": "Ticker"}]}]}
    ]})");
    ASSERT_TRUE(r.ok()) << r.errorText();
    Engine e;
    ASSERT_TRUE(buildLevel(*r.level, e));
    EXPECT_TRUE(findLevelObject(e.scene(), "early")->getComponent<Finder>()->found);
    EXPECT_FALSE(findLevelObject(e.scene(), "hidden")->getComponent<Finder>()->found);  // never woken
}

class SceneSwitchTest : public LevelTest {
protected:
    // The base SetUp comes first, and both files must exist before loadNow() reads Menu. A failed
    // ASSERT here keeps googletest from running the test body, so tests may use scenes without a
    // check.
    void SetUp() override {
        LevelTest::SetUp();
        write("levels/Menu.json", R"({"objects": [{"id": "menu", "components": [{"type": "Ticker"}]}]})");
        write("levels/Town.json", R"({"objects": [{"id": "town", "components": [{"type": "Ticker"}]}]})");
        // The engine takes ownership and scenes only borrows. The order of the names sets the
        // build index: Menu is 0 and Town is 1.
        scenes = &engine.addService(std::make_unique<SceneManager>(engine, assets, std::vector<std::string>{"Menu", "Town"}));
        scenes->setDeterministic(true);
        ASSERT_TRUE(scenes->loadNow("Menu"));
    }
    Engine engine;
    SceneManager* scenes = nullptr;
};

TEST_F(SceneSwitchTest, ASwitchHappensAtTheEndOfTheFrameAndKeepsSurvivors) {
    GameObject& keeper = engine.scene().createObject("music");
    keeper.dontDestroyOnLoad();
    Ref<GameObject> menu = findLevelObject(engine.scene(), "menu");
    ASSERT_TRUE(scenes->loadScene(1));
    EXPECT_TRUE(menu);  // still there until the frame ends
    engine.frame(0.02f);
    EXPECT_FALSE(menu);
    EXPECT_NE(findLevelObject(engine.scene(), "town"), nullptr);
    EXPECT_EQ(scenes->activeBuildIndex(), 1);
    EXPECT_EQ(scenes->activeName(), "Town");
    EXPECT_NE(engine.scene().find("music"), nullptr);
}

TEST_F(SceneSwitchTest, ScenesOutsideTheBuildListAreRefused) {
    struct Case {
        int index;
        const char* name;
    };
    // Index 2 is one past the last scene and -1 lies before the first. The last name would lead to
    // a file that exists, so it shows that the list decides and not the disk. Where a name is
    // given, the index is unused.
    for (const Case c : {Case{2, nullptr}, Case{-1, nullptr}, Case{0, "Basement"}, Case{0, "../levels/Town"}}) {
        log.clear();
        const bool ok = c.name ? scenes->loadScene(std::string(c.name)) : scenes->loadScene(c.index);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(log.lines().empty());
        engine.frame(0.02f);
        EXPECT_EQ(scenes->activeName(), "Menu");
    }
    EXPECT_EQ(scenes->loadSceneAsync(7), nullptr);
}

TEST_F(SceneSwitchTest, AnAsyncLoadWaitsAtNineTenthsUntilLetIn) {
    auto op = scenes->loadSceneAsync("Town");
    ASSERT_NE(op, nullptr);
    op->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) engine.frame(0.02f);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(findLevelObject(engine.scene(), "menu"), nullptr);  // the old scene keeps running

    op->allowSceneActivation = true;
    engine.frame(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(scenes->activeName(), "Town");
    EXPECT_EQ(findLevelObject(engine.scene(), "menu"), nullptr);
    GameObject* town = findLevelObject(engine.scene(), "town");
    ASSERT_NE(town, nullptr);
    engine.frame(0.02f);
    // The switch came after the updates of the earlier frame, so the new Ticker has had just this
    // one frame: 1, not 2.
    EXPECT_EQ(town->getComponent<Ticker>()->ticks, 1);
}

TEST_F(SceneSwitchTest, ALevelWithErrorsIsNeverEntered) {
    write("levels/Town.json", R"({"objects": [{"id": "town", "components": [{"type": "Nope"}]}]})");
    std::vector<LevelError> errors;
    EXPECT_FALSE(scenes->loadNow("Town", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].pointer, "/objects/0/components/0/type");
    EXPECT_EQ(scenes->activeName(), "Menu");
    EXPECT_NE(findLevelObject(engine.scene(), "menu"), nullptr);

    // The same bad level by the deferred route, where no error list is passed: the fault has to be
    // looked for in the log, and Menu must still be active after the frame.
    scenes->loadScene("Town");
    engine.frame(0.02f);
    EXPECT_EQ(scenes->activeName(), "Menu");
    EXPECT_TRUE(log.contains("Nope"));
}

}  // namespace
