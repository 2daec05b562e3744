// The core's contract: frame order, routine lifetime, references, lookups, instantiate, Euler order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Random.h"

using namespace lt;

namespace {

// Runs small components in real engines and checks what happens in which order. The components
// write words through trace into whatever log g_trace points at, and the Traced fixture points it
// at its own log for the length of a test. Time moves only when a test calls frame(dt), so every
// wait can be worked out by hand. Tests that need a fresh clock per case build their own Engine,
// and its components still write to the fixture's log. The Transform and Random tests use no
// trace.
std::vector<std::string>* g_trace = nullptr;
// With no log set, the call does nothing. TearDown clears the pointer before the fixture's engine
// is destroyed, so nothing traced during that destruction is recorded.
void trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// In play, awake runs inside addComponent, before the caller can set tag, so it is traced as
// "r.awake" even when the later calls carry another tag.
struct Recorder : Component {
    std::string tag = "r";
    void awake() override { trace(tag + ".awake"); }
    void start() override { trace(tag + ".start"); }
    void update() override { trace(tag + ".update"); }
    void fixedUpdate() override { trace(tag + ".fixed"); }
};

struct Waiter : Component {
    int ends = 0;
    int ticks = 0;
    // The wait is taken by value, so the coroutine keeps its own copy while it is suspended.
    Routine waitThenEnd(float s) {
        trace("routine.begin");
        co_await seconds(s);
        trace("routine.end");
        ++ends;
    }
    // Never returns by itself. It ticks before it waits, so starting it already counts one.
    Routine everyFrame() {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
    void update() override { trace("waiter.update"); }
};

// Member order matters: scene is bound from engine, so engine must come first, and log is declared
// before engine so that it outlives it.
struct Traced : ::testing::Test {
    std::vector<std::string> log;
    Engine engine;
    Scene& scene = engine.scene();
    void SetUp() override { g_trace = &log; }
    void TearDown() override { g_trace = nullptr; }
    int count(const std::string& s) const { return static_cast<int>(std::count(log.begin(), log.end(), s)); }
};

}  // namespace

TEST_F(Traced, StartRunsBeforeTheFirstUpdateAndAwakeAtOnce) {
    auto& o = scene.createObject("a");
    o.addComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake"}));  // added in play: wakes at once
    // The two frames add up to 0.2 s, well short of one fixed step.
    engine.time().fixedDeltaTime = 1.0f;  // no fixed steps in this test
    engine.frame(0.1f);
    engine.frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake", "r.start", "r.update", "r.update"}));
}

TEST_F(Traced, FixedStepsFollowTheAccumulatedTime) {
    // dt against the 0.02 s fixed step: the count per frame carries the remainder over.
    struct Case {
        float dt;
        std::vector<int> fixedPerFrame;
    };
    // The last row in steps: a third of a second is 16.67, so 16 run and 0.67 is left, then 17.33
    // gives 17, then 17.0 gives 17, and the cycle begins again at 16.
    const Case cases[] = {
        {0.05f, {2, 3, 2, 3}},    // 0.05 = 2 steps + 0.01 carried
        {0.01f, {0, 1, 0, 1}},
        {0.02f, {1, 1, 1, 1}},
        {1.0f, {16, 17, 17, 16}},  // frames are cut to 1/3 s first: 50 steps a second
    };
    for (const Case& c : cases) {
        // A new engine per case, so no remainder carries over from the one before.
        Engine e;
        auto& o = e.scene().createObject("a");
        o.addComponent<Recorder>();
        std::vector<int> counts;
        for (size_t f = 0; f < c.fixedPerFrame.size(); ++f) {
            log.clear();
            e.frame(c.dt);
            counts.push_back(count("r.fixed"));
        }
        EXPECT_EQ(counts, c.fixedPerFrame) << "dt " << c.dt;
    }
}

TEST_F(Traced, RoutinesResumeAfterUpdatesAndDestroysLandAtTheEndOfTheFrame) {
    auto& o = scene.createObject("a");
    auto& w = o.addComponent<Waiter>();
    // Brings the clock to 0.1 s; the clear drops this frame's update from the log.
    engine.frame(0.1f);
    log.clear();
    w.startRoutine(w.waitThenEnd(0.15f));
    EXPECT_EQ(log, (std::vector<std::string>{"routine.begin"}));  // runs at once to its first wait
    engine.frame(0.1f);                                            // t = 0.2: not yet (ends at 0.25)
    engine.frame(0.1f);                                            // t = 0.3
    // The end comes after the second update, which shows that routines resume later in the frame
    // than update.
    EXPECT_EQ(log, (std::vector<std::string>{"routine.begin", "waiter.update", "waiter.update", "routine.end"}));

    Ref<GameObject> ref = &o;
    Ref<Waiter> cref = &w;
    scene.destroy(o);
    EXPECT_TRUE(ref);  // still there for the rest of the frame
    EXPECT_TRUE(cref);
    engine.frame(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(scene.find("a"), nullptr);
}

TEST_F(Traced, RoutineLifetime) {
    // What happens to a routine waiting 1 s when its object or component changes meanwhile.
    enum class Change { None, Disable, Hide, HideAndShow, Destroy };
    struct Case {
        Change change;
        int ends;
    };
    // Disabling the component leaves its routine running. Hiding the object ends it for good, and
    // showing the object again does not bring it back.
    const Case cases[] = {{Change::None, 1}, {Change::Disable, 1}, {Change::Hide, 0}, {Change::HideAndShow, 0}, {Change::Destroy, 0}};
    for (const Case& c : cases) {
        Engine e;
        auto& o = e.scene().createObject("a");
        auto& w = o.addComponent<Waiter>();
        e.frame(0.1f);
        w.startRoutine(w.waitThenEnd(1.0f));
        switch (c.change) {
            case Change::Disable: w.setEnabled(false); break;
            case Change::Hide: o.setActive(false); break;
            case Change::HideAndShow:
                o.setActive(false);
                o.setActive(true);
                break;
            case Change::Destroy: e.scene().destroy(o); break;
            case Change::None: break;
        }
        // Destruction waits for the end of a frame, so w is still valid here even in the Destroy
        // case. Afterwards the Ref turns false and the check counts 0 instead of touching a dead
        // object.
        Ref<Waiter> ref = &w;
        for (int i = 0; i < 20; ++i) e.frame(0.1f);
        EXPECT_EQ(ref ? ref->ends : 0, c.ends) << "change " << static_cast<int>(c.change);
    }
}

TEST_F(Traced, ARoutineStartedTwiceRunsTwiceAndDelayedCallsFire) {
    auto& o = scene.createObject("a");
    auto& w = o.addComponent<Waiter>();
    w.startRoutine(w.waitThenEnd(0.2f));
    engine.frame(0.1f);
    w.startRoutine(w.waitThenEnd(0.2f));
    int calls = 0;
    w.invokeFn([&] { ++calls; }, 0.25f);
    // The routines end at about 0.2 s and 0.3 s and the call is due at 0.35 s. These frames run on
    // to 0.6 s, so a call that repeated would show up as well.
    for (int i = 0; i < 5; ++i) engine.frame(0.1f);
    EXPECT_EQ(w.ends, 2);
    EXPECT_EQ(calls, 1);
    w.startRoutine(w.everyFrame());
    EXPECT_EQ(w.ticks, 1);
    for (int i = 0; i < 3; ++i) engine.frame(0.1f);
    EXPECT_EQ(w.ticks, 4);
}

TEST_F(Traced, AComponentAddedDuringPlayStartsNextFrame) {
    struct Adder : Component {
        bool added = false;
        void update() override {
            // Without this guard each frame would add another Recorder and the counts of one would
            // not hold.
            if (added) return;
            added = true;
            auto& r = gameObject().addComponent<Recorder>();
            r.tag = "late";
        }
    };
    auto& o = scene.createObject("a");
    o.addComponent<Adder>();
    engine.frame(0.1f);
    EXPECT_EQ(count("late.start"), 0);
    EXPECT_EQ(count("late.update"), 0);
    engine.frame(0.1f);
    EXPECT_EQ(count("late.start"), 1);
    EXPECT_EQ(count("late.update"), 1);
}

TEST_F(Traced, LookupsSeeActiveObjectsInCreationOrder) {
    auto& a = scene.createObject("x");
    auto& b = scene.createObject("x");
    auto& c = scene.createObject("y");
    a.setTag("Player");
    b.setTag("Player");
    a.addComponent<Recorder>().tag = "a";
    b.addComponent<Recorder>().tag = "b";
    EXPECT_EQ(scene.find("x"), &a);
    EXPECT_EQ(scene.findWithTag("Player"), &a);
    EXPECT_EQ(scene.findObjectOfType<Recorder>()->tag, "a");
    a.setActive(false);
    EXPECT_EQ(scene.find("x"), &b);
    EXPECT_EQ(scene.findWithTag("Player"), &b);
    EXPECT_EQ(scene.findObjectOfType<Recorder>()->tag, "b");
    EXPECT_EQ(scene.findGameObjectsWithTag("Player").size(), 1u);
    auto& child = scene.createObject("kid", &c.transform());
    // A path names the parent first, then the child.
    EXPECT_EQ(scene.find("y/kid"), &child);
    c.setActive(false);
    EXPECT_EQ(scene.find("kid"), nullptr);  // hidden with its parent
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(Traced, HidingCallsOnDisableAndShowingWakesOnce) {
    struct Toggle : Component {
        int enables = 0, disables = 0, awakes = 0;
        void awake() override { ++awakes; }
        void onEnable() override { ++enables; }
        void onDisable() override { ++disables; }
    };
    auto& parent = scene.createObject("p");
    parent.setActive(false);
    auto& o = scene.createObject("c", &parent.transform());
    auto& t = o.addComponent<Toggle>();
    EXPECT_EQ(t.awakes, 0);  // an object that is not active has not woken
    // Counting along: the first show wakes and enables, the hide disables, the second show enables
    // again, and setEnabled(false) disables. That makes one awake, two enables and two disables.
    parent.setActive(true);
    parent.setActive(false);
    parent.setActive(true);
    t.setEnabled(false);
    EXPECT_EQ(t.awakes, 1);
    EXPECT_EQ(t.enables, 2);
    EXPECT_EQ(t.disables, 2);
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
    struct Case {
        Vec3 euler;
        Vec3 forward;  // where the forward axis ends up
        Vec3 up;
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},    // a positive turn about y turns right
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // a positive pitch tilts down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll leaves forward alone
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},  // pitch first, then the turn
        {{0, 90, 90}, {1, 0, 0}, {-0, 0, 1}},  // roll about z, then the turn carries it
    };
    for (const Case& c : cases) {
        const Quat q = eulerToQuat(c.euler);
        const Vec3 f = q * kForward;
        const Vec3 u = q * kUp;
        EXPECT_NEAR(glm::distance(f, c.forward), 0, 1e-5) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        EXPECT_NEAR(glm::distance(u, c.up), 0, 1e-5) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        const Quat back = eulerToQuat(quatToEuler(q));
        // The angles themselves may come back different, since at a pitch of 90 several triples
        // describe one pose. The rotations are compared instead, and abs is needed because q and
        // -q are the same rotation.
        EXPECT_NEAR(std::abs(glm::dot(back, q)), 1, 1e-5);
    }
}

TEST(Transform, WorldAndLocalValuesThroughParents) {
    Scene scene;
    auto& p = scene.createObject("p");
    p.transform().setLocal({10, 0, 0}, eulerToQuat({0, 90, 0}), {2, 2, 2});
    auto& c = scene.createObject("c", &p.transform());
    c.transform().setLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by the parent's
    // 10 to reach 12.
    EXPECT_NEAR(glm::distance(c.transform().position(), Vec3(12, 0, 0)), 0, 1e-5);
    c.transform().setPosition({10, 5, 0});
    // Going back, (10, 5, 0) less the parent's position is (0, 5, 0). The turn about y leaves it
    // alone and the scale halves it to 2.5.
    EXPECT_NEAR(glm::distance(c.transform().localPosition(), Vec3(0, 2.5f, 0)), 0, 1e-5);
    // Re-parenting keeps the world pose; a cycle is refused.
    const Vec3 before = c.transform().position();
    EXPECT_TRUE(c.transform().setParent(nullptr));
    EXPECT_NEAR(glm::distance(c.transform().position(), before), 0, 1e-5);
    // Without a parent the child has to carry the scale of 2 itself to keep its world size.
    EXPECT_NEAR(c.transform().localScale().x, 2, 1e-5);
    c.transform().setParent(&p.transform());
    EXPECT_FALSE(p.transform().setParent(&c.transform()));
    const uint32_t v = c.transform().version();
    p.transform().setLocalPosition({0, 0, 0});
    EXPECT_GT(c.transform().version(), v);  // a parent's move changes the child's world pose
}

TEST(Random, RangesStayInsideTheirBoundsAndFollowTheSeed) {
    Random::seed(7);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i) {
        const int v = Random::range(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        ++seen[static_cast<size_t>(v)];
        // The integer range leaves out its upper bound; the float range is allowed to reach it.
        const float f = Random::range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    // An even spread would be 1000 of each value.
    for (int n : seen) EXPECT_GT(n, 800);  // roughly uniform
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::range(3, 3), 3);
    Random::seed(99);
    const int a = Random::range(0, 1000000);
    Random::seed(99);
    EXPECT_EQ(Random::range(0, 1000000), a);
}
