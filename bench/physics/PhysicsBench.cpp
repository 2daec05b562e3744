// Physics costs on a town-sized static world (~2,000 static colliders on a 150 m square), each next to
// the same work done on bare Bullet: the player's view ray, the physics step with 200 resting props,
// and the ground-check sphere test.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "runtime/core/Engine.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/Rigidbody.h"

using namespace lt;

namespace {

/// A fixed pseudo-random layout: boxes of 0.5–12 m on a 45 × 45 grid over 150 m, plus the ground.
struct Layout {
    struct Box {
        // size holds full edge lengths, as BoxCollider takes them; BareWorld halves them for
        // Bullet.
        Vec3 centre, size;
    };
    std::vector<Box> statics;
    std::vector<Vec3> props;
    Layout() {
        // State of a xorshift generator. It must not be zero, since shifts and xors would then
        // yield zero for ever.
        uint32_t s = 12345;
        auto uni = [&s](float a, float b) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            return a + (b - a) * float(s / 4294967296.0);
        };
        // One metre thick and centred at -0.5, so the ground's top face lies at y = 0.
        statics.push_back({{0, -0.5f, 0}, {150, 1, 150}});
        for (int i = 0; i < 45; ++i)
            for (int j = 0; j < 45; ++j) {
                // Leaves only the inner loop; later columns then stop at once. With the ground
                // counted first, 1,999 boxes fit: 44 full columns of 45 and 19 in the last.
                if (statics.size() >= 2000) break;
                // Braces fix the order of the three draws from left to right; as function
                // arguments their order would be unspecified and the layout could differ between
                // compilers.
                const Vec3 size{uni(0.5f, 4), uni(0.5f, 8), uni(0.5f, 4)};
                // Half the height as centre puts each box on the ground.
                statics.push_back({{-70 + i * 3.2f, size.y / 2, -70 + j * 3.2f}, size});
            }
        // Twenty props to a row, 7 m apart. A centre at 0.25 m rests a 0.5 m cube on the ground,
        // so it has hardly any way to fall.
        for (int i = 0; i < 200; ++i) props.push_back({-69 + (i % 20) * 7.0f, 0.25f, -68.4f + (i / 20) * 7.0f});
    }
};

const Layout& layout() {
    // One layout for both kinds of world, so they hold identical boxes.
    static const Layout l;
    return l;
}

/// The world through the runtime: an engine with the physics service and one object per collider.
struct RuntimeWorld {
    Engine engine;
    // Owned by the engine, as are the bodies in props; these pointers are valid only while engine
    // lives.
    Physics* physics;
    std::vector<Rigidbody*> props;
    // Runs 300 frames of 0.02 s, six simulated seconds, with or without props, so start-up work is
    // over before timing begins.
    explicit RuntimeWorld(bool withProps) {
        physics = &engine.addService(std::make_unique<Physics>());
        Scene& scene = engine.scene();
        for (const auto& b : layout().statics) {
            GameObject& o = scene.createObject("static");
            o.transform().setPosition(b.centre);
            o.addComponent<BoxCollider>().size = b.size;
        }
        if (withProps)
            for (const Vec3& p : layout().props) {
                GameObject& o = scene.createObject("prop");
                o.transform().setPosition(p);
                o.addComponent<BoxCollider>().size = Vec3(0.5f);
                props.push_back(&o.addComponent<Rigidbody>());
            }
        // Let the props settle and fall asleep.
        for (int i = 0; i < 300; ++i) engine.frame(0.02f);
    }
};

/// The same boxes in a bare Bullet world.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Takes the addresses of the four members above. Members are initialised in declaration order,
    // so the world must stay below them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    btSphereShape sphere{0.4f};
    btCollisionObject probe;
    BareWorld() {
        for (const auto& b : layout().statics) {
            // Bullet's box shape takes half extents, hence the factor 0.5.
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.centre.x, b.centre.y, b.centre.z)));
            world.addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
        world.updateAabbs();
        world.computeOverlappingPairs();
        // The probe is not added to the world: contactTest accepts an outside object, and rays
        // cannot hit it.
        probe.setCollisionShape(&sphere);
    }
};

/// The player walks a loop; the view ray looks ahead and slightly down, 30 m long.
Vec3 eyeAt(int frame) {
    // At 0.01 radians a frame on a 40 m circle the player moves 0.4 m per frame and closes the
    // loop after about 628 frames.
    const float a = float(frame) * 0.01f;
    return {40 * std::cos(a), 1.6f, 40 * std::sin(a)};
}
Vec3 lookAt(int frame) {
    // Walking along the circle would be a + 1.57, so 1.3 looks about 15 degrees outward from the
    // path. The downward tilt brings a ray from 1.6 m to the ground after about 16 m, within its
    // 30 m length.
    const float a = float(frame) * 0.01f + 1.3f;
    return glm::normalize(Vec3{std::cos(a), -0.1f, std::sin(a)});
}

void BM_ViewRay_Runtime(benchmark::State& state) {
    // Without props, so the ray meets the same static boxes as in BareWorld.
    RuntimeWorld w(false);
    int frame = 0;
    for (auto _ : state) {
        RaycastHit hit;
        benchmark::DoNotOptimize(w.physics->raycast(eyeAt(frame), lookAt(frame), 30, LayerMask::all(), hit));
        ++frame;
    }
}
BENCHMARK(BM_ViewRay_Runtime);

void BM_ViewRay_BareBullet(benchmark::State& state) {
    BareWorld w;
    int frame = 0;
    for (auto _ : state) {
        // Bullet wants two end points where the runtime takes a direction and a length, so the
        // unit direction is scaled to 30 m.
        const Vec3 o = eyeAt(frame), d = lookAt(frame) * 30.0f;
        const btVector3 from(o.x, o.y, o.z), to(o.x + d.x, o.y + d.y, o.z + d.z);
        // Made anew for each ray because it remembers the closest hit fraction; reused, it would
        // reject farther hits on later rays.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        w.world.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.hasHit());
        ++frame;
    }
}
BENCHMARK(BM_ViewRay_BareBullet);

void BM_Step_200RestingProps(benchmark::State& state) {
    RuntimeWorld w(true);
    for (auto _ : state) w.physics->physicsStep(0.02f);
    // Tells whether the timing describes a resting world: a count below 200 means some props were
    // still awake at the end.
    int asleep = 0;
    for (const Rigidbody* b : w.props) asleep += b->isSleeping() ? 1 : 0;
    state.counters["props_asleep"] = asleep;
}
BENCHMARK(BM_Step_200RestingProps)->Unit(benchmark::kMicrosecond);

void BM_CheckSphere_Runtime(benchmark::State& state) {
    RuntimeWorld w(false);
    int frame = 0;
    for (auto _ : state) {
        // Taking off the eye height puts the sphere's centre at y = 0, so it overlaps the ground
        // slab wherever the player stands.
        benchmark::DoNotOptimize(w.physics->checkSphere(eyeAt(frame) - Vec3(0, 1.6f, 0), 0.4f, LayerMask::all()));
        ++frame;
    }
}
BENCHMARK(BM_CheckSphere_Runtime);

void BM_CheckSphere_BareContactTest(benchmark::State& state) {
    BareWorld w;
    struct Any : btCollisionWorld::ContactResultCallback {
        bool hit = false;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Only records that a contact exists. Bullet ignores the return value and goes on to
            // the remaining candidates, so this measures a full contact test with no early exit.
            hit = true;
            return 0;
        }
    };
    int frame = 0;
    for (auto _ : state) {
        const Vec3 c = eyeAt(frame) - Vec3(0, 1.6f, 0);
        // Moved before the query, since contactTest derives the probe's bounding box from this
        // transform.
        w.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
        // A fresh callback per test, or hit would stay true from an earlier frame.
        Any cb;
        w.world.contactTest(&w.probe, cb);
        benchmark::DoNotOptimize(cb.hit);
        ++frame;
    }
}
BENCHMARK(BM_CheckSphere_BareContactTest);

}  // namespace

BENCHMARK_MAIN();
