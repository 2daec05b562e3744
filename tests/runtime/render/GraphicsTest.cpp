// The graphics state, level data and frame planning, headless (no GPU needed).
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "Town.h"
#include "runtime/render/Camera.h"
#include "runtime/render/FramePlan.h"
#include "runtime/render/Light.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/scene/TypeRegistry.h"

namespace fs = std::filesystem;

namespace lt::test {
namespace {

/// Pushes one rectangle per frame while enabled (what the UI does).
class OverlayPusher : public Component {
public:
    // Adds without clearing, so if the queue kept older frames the count would grow with each
    // step.
    void update() override {
        service<Overlay>()->queue().push({Vec2(10, 10), Vec2(20, 20), Color{0, 1, 0, 1}, nullptr});
    }
};

// Puts the captured lines into one string for the failure messages.
std::string joined(const Log::Capture& log) {
    std::string s;
    for (const auto& l : log.lines()) s += l + "\n";
    return s;
}

// A throwaway assets folder, filled on construction and removed on destruction. The tests declare
// it before their world, so the folder outlives whatever was loaded from it.
class TempAssets {
public:
    // The process id keeps test processes running side by side apart, and the counter keeps
    // several folders within one process apart.
    TempAssets() : dir((fs::temp_directory_path() / ("lt-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))).string()) {
        fs::create_directories(dir);
        writeTownTextures(dir);
        fs::create_directories(fs::path(dir) / "materials");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a level can read it.
        std::ofstream(fs::path(dir) / "materials/door.json") << R"({"_MainTex": "textures/roof.png", "_Color": "#ff8000"})";
        // The array is left unclosed on purpose, for the case that expects a JSON error.
        std::ofstream(fs::path(dir) / "materials/broken.json") << R"({"_Color": [1, 0})";
    }
    ~TempAssets() {
        std::error_code ec;
        // The error_code form reports failure without throwing, as an exception leaving a
        // destructor would end the whole test run.
        fs::remove_all(dir, ec);
    }
    std::string dir;
    static inline int counter = 0;
};

TEST(Overlay, QueueHoldsOneFrameOfItems) {
    TypeRegistry::global().add<OverlayPusher>("TestOverlayPusher");
    RenderWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [{"id": "ui", "components": [{"type": "TestOverlayPusher"}]}]})"));
    // Three frames push three rectangles in all, and one must remain.
    w.step(3);
    // Headless: what the last frame queued is still there to look at, and no more.
    ASSERT_EQ(w.overlay->queue().items().size(), 1u);
    EXPECT_EQ(w.overlay->queue().items()[0].max, Vec2(20, 20));
    w.get<OverlayPusher>("ui")->setEnabled(false);
    // With the component disabled nothing is pushed, yet the old item must go: the clearing can't
    // depend on a new push.
    w.step();
    EXPECT_TRUE(w.overlay->queue().items().empty());
}

TEST(Quality, PresetsComeFromTheProjectAndLevelsAreClamped) {
    RenderWorld w;
    Graphics& g = *w.graphics;
    // An assert, because the lines below index up to preset 4.
    ASSERT_EQ(g.presets().size(), 5u);
    EXPECT_EQ(g.qualityLevel(), 2);
    EXPECT_EQ(g.presets()[0].name, "Very Low");
    EXPECT_FLOAT_EQ(g.presets()[0].renderScale, 0.5f);
    EXPECT_EQ(g.presets()[4].msaa, 4);
    // Pairs of requested and resulting level: −3 is raised to 0 and 9 lowered to 4, while 0, 3 and
    // 4 pass unchanged.
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {3, 3}, {4, 4}, {9, 4}};
    for (auto [asked, got] : cases) {
        g.setQualityLevel(asked);
        EXPECT_EQ(g.qualityLevel(), got) << asked;
        EXPECT_EQ(g.quality().name, g.presets()[static_cast<size_t>(got)].name);
    }
}

TEST(Quality, BadPresetValuesAreReportedAndKeepTheBuiltInOnes) {
    // The capture must exist before the Graphics object, whose constructor does the reporting.
    Log::Capture log;
    // A bad value costs just its own field: in the first preset renderScale 7 is refused and stays
    // 0.5, while maxLights 3 beside it is taken. The empty entries leave their presets as built
    // in.
    const Graphics g(Json::parse(R"([{"renderScale": 7, "maxLights": 3}, {"msaa": 3}, {}, {}, {}])"));
    EXPECT_FLOAT_EQ(g.presets()[0].renderScale, 0.5f);
    EXPECT_EQ(g.presets()[0].maxLights, 3);
    EXPECT_EQ(g.presets()[1].msaa, 0);
    EXPECT_TRUE(log.contains("/quality/0/renderScale")) << joined(log);
    EXPECT_TRUE(log.contains("/quality/1/msaa")) << joined(log);
}

TEST(RenderSettings, ApplyToTheLevelAndResetWithTheNext) {
    RenderWorld w;
    ASSERT_TRUE(w.load(R"({"settings": {"render": {"fog": true, "fogMode": "ExponentialSquared", "fogDensity": 0.05,
                          "fogColor": "#102030", "ambientLight": [0.1, 0.1, 0.3]}}, "objects": []})"));
    const Environment& e = w.graphics->environment;
    EXPECT_TRUE(e.fog);
    EXPECT_EQ(e.fogMode, FogMode::ExponentialSquared);
    EXPECT_FLOAT_EQ(e.fogDensity, 0.05f);
    // The green byte of #102030 is hex 20, which is 32 of 255.
    EXPECT_NEAR(e.fogColor.g, 32 / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(e.ambientLight.b, 0.3f);
    ASSERT_TRUE(w.load(R"({"objects": []})"));
    EXPECT_FALSE(w.graphics->environment.fog);
    // Compared with a fresh Environment, so the check still holds if the default light is changed.
    EXPECT_FLOAT_EQ(w.graphics->environment.ambientLight.b, Environment{}.ambientLight.b);
}

TEST(RenderSettings, ProblemsNameTheirPlace) {
    RenderWorld w;
    std::string errors;
    // Four mistakes in one block: all must be listed by a single load, so reading can't stop at
    // the first.
    ASSERT_FALSE(w.load(R"({"settings": {"render": {"fog": "yes", "fogMode": "Thick", "fogDensity": -1, "shadows": true}},
                           "objects": []})", &errors));
    for (const char* want : {"/settings/render/fog: expected true or false", "/settings/render/fogMode: unknown value \"Thick\"",
                             "/settings/render/fogDensity: the fog density must be 0 or more",
                             "/settings/render/shadows: unknown render setting"})
        EXPECT_NE(errors.find(want), std::string::npos) << want << "\n" << errors;
    // Each distance is valid alone; the error lies in the pair, 50 against 10, so it can be found
    // only once both are read.
    ASSERT_FALSE(w.load(R"({"settings": {"render": {"fogMode": "Linear", "fogStartDistance": 50, "fogEndDistance": 10}}})", &errors));
    EXPECT_NE(errors.find("linear fog needs fogEndDistance above fogStartDistance"), std::string::npos) << errors;
}

TEST(LevelData, ComponentsReadTheirFields) {
    TempAssets a;
    RenderWorld w;
    std::string errors;
    // The last argument is the assets root: "textures/brick.png" and "materials/door.json" are
    // looked up under the temporary folder.
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "cam", "components": [{"type": "Camera", "fieldOfView": 75, "nearClipPlane": 0.1, "depth": -1,
            "clearFlags": "Depth", "cullingMask": ["Default", "Item"], "targetTexture": {"width": 256, "height": 128}}]},
        {"id": "torch", "components": [{"type": "Light", "lightType": "Spot", "spotAngle": 40, "range": 20, "intensity": 2}]},
        {"id": "wall", "components": [{"type": "MeshRenderer", "mesh": "cube",
            "material": {"_Color": [1, 0, 0, 0.5], "_MainTex": "textures/brick.png", "_EmissionColor": [0, 0.2, 0]}}]},
        {"id": "door", "components": [{"type": "MeshRenderer", "mesh": "cube", "material": "materials/door.json"}]}
    ]})", &errors, a.dir)) << errors;
    const Camera& c = *w.get<Camera>("cam");
    EXPECT_FLOAT_EQ(c.fieldOfView, 75);
    EXPECT_EQ(c.clearFlags, CameraClearFlags::Depth);
    // The level names layers and the mask holds their numbers. Default is layer 0, and layer 9 is
    // not among those named.
    EXPECT_TRUE(c.cullingMask.contains(0));
    EXPECT_FALSE(c.cullingMask.contains(9));
    ASSERT_TRUE(c.targetTexture);
    EXPECT_EQ(c.targetTexture->width, 256);
    // The level gives just width and height, so 24 is the default depth.
    EXPECT_EQ(c.targetTexture->depth, 24);
    EXPECT_TRUE(c.targetTexture->isRenderTarget);
    EXPECT_EQ(w.get<Light>("torch")->type, LightType::Spot);
    const MeshRenderer& r = *w.get<MeshRenderer>("wall");
    ASSERT_TRUE(r.mesh && r.sharedMaterial);
    EXPECT_FLOAT_EQ(r.sharedMaterial->color().a, 0.5f);
    EXPECT_FLOAT_EQ(r.sharedMaterial->emission().g, 0.2f);
    ASSERT_TRUE(r.sharedMaterial->mainTexture());
    EXPECT_EQ(r.sharedMaterial->mainTexture()->width, 16);
    // Four values per pixel, 1024 in all, still held in memory after the load.
    EXPECT_EQ(r.sharedMaterial->mainTexture()->pixels.size(), 16u * 16u * 4u);
    const Material& door = *w.get<MeshRenderer>("door")->sharedMaterial;
    // The material file gives no name, so its path serves as one.
    EXPECT_EQ(door.name, "materials/door.json");
    // The middle byte of #ff8000 is hex 80, which is 128 of 255.
    EXPECT_FLOAT_EQ(door.color().g, 128 / 255.0f);
    ASSERT_TRUE(door.mainTexture());
    EXPECT_EQ(door.mainTexture()->path, "textures/roof.png");
}

TEST(LevelData, BadAssetsAreReportedWithWhatIsValid) {
    TempAssets a;
    // The folder beside the assets root really exists, so the "../outside" case must be refused by
    // the rule on leaving assets/, not because the folder is absent.
    fs::create_directories(fs::path(a.dir).parent_path() / "outside");
    RenderWorld w;
    struct Case {
        const char* component;
        const char* expect;
    };
    // Each case pairs one faulty component with a fragment of the message it must cause. Several
    // fragments include the valid values, so the help given to the level's author is tested too.
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "material": {"_Colour": [1, 0, 0]}})", "/_Colour: unknown material property; valid: name, _Color"},
        {R"({"type": "MeshRenderer", "material": {"_Color": "red"}})", "/_Color: expected"},
        {R"({"type": "MeshRenderer", "material": {"_MainTex": "textures/none.png"}})", "no file \"textures/none.png\""},
        {R"({"type": "MeshRenderer", "material": {"_MainTex": "../outside/x.png"}})", "must not leave assets/"},
        {R"({"type": "MeshRenderer", "material": {"_MainTex": "/etc/passwd"}})", "must be a path under assets/"},
        {R"({"type": "MeshRenderer", "material": "materials/none.json"})", "no file \"materials/none.json\""},
        {R"({"type": "MeshRenderer", "material": "materials/broken.json"})", "materials/broken.json is not valid JSON"},
        {R"({"type": "Camera", "targetTexture": {"width": 0, "height": 64}})", "\"width\" must be a whole number of pixels"},
        {R"({"type": "Camera", "targetTexture": {"width": 64, "height": 64, "depth": 32}})", "\"depth\" must be 0, 16 or 24"},
        {R"({"type": "Light", "lightType": "Laser"})", "unknown value \"Laser\"; valid: Spot (0), Directional (1), Point (2)"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message from an earlier one can't satisfy the search.
        // The world itself is reused, so a failed load must leave it able to load again.
        std::string errors;
        EXPECT_FALSE(w.load(std::string(R"({"objects": [{"id": "x", "components": [)") + c.component + "]}]}", &errors, a.dir))
            << c.component;
        EXPECT_NE(errors.find(c.expect), std::string::npos) << c.component << "\n" << errors;
        // Whatever the fault, the message must also lead to the component, here the first of the
        // first object.
        EXPECT_NE(errors.find("/objects/0/components/0/"), std::string::npos) << errors;
    }
}

TEST(Material, ARenderersOwnCopyLeavesTheSharedOneAlone) {
    RenderWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "ball1", "components": [{"type": "MeshRenderer", "mesh": "sphere", "material": {"_Color": [1, 1, 1]}}]},
        {"id": "ball2", "components": [{"type": "MeshRenderer", "mesh": "sphere", "material": {"_Color": [1, 1, 1]}}]}
    ]})"));
    MeshRenderer& b1 = *w.get<MeshRenderer>("ball1");
    MeshRenderer& b2 = *w.get<MeshRenderer>("ball2");
    ASSERT_EQ(b1.sharedMaterial, b2.sharedMaterial);  // one descriptor, one material
    // Asking for material() gives this renderer its own copy, and drawMaterial() then returns that
    // copy. Writing through sharedMaterial instead would recolour both balls.
    b1.material().setColor("_Color", Color{0, 0, 1, 1});
    EXPECT_EQ(b1.drawMaterial()->getColor("_Color"), (Color{0, 0, 1, 1}));
    EXPECT_EQ(b2.drawMaterial()->getColor("_Color"), (Color{1, 1, 1, 1}));
    EXPECT_EQ(b1.sharedMaterial->getColor("_Color"), (Color{1, 1, 1, 1}));
    // Properties the renderer does not draw with are kept for the game to read back.
    b1.material().setColor("_RimColor", Color{0.5f, 0, 0, 1});
    EXPECT_TRUE(b1.material().hasProperty("_RimColor"));
    EXPECT_EQ(b1.material().getColor("_RimColor").r, 0.5f);
}

TEST(FramePlan, TwoThousandObjectsCullAndBatchUnderTwoHundredDraws) {
    TempAssets a;
    RenderWorld w;
    std::string errors;
    ASSERT_TRUE(w.load(townLevel(2000), &errors, a.dir)) << errors;
    ASSERT_EQ(w.graphics->renderers().size(), 2000u);
    const Camera& cam = *w.graphics->mainCamera();
    // One plan serves every call, so planFrame must start it afresh; leftovers would push the sum
    // of visible and culled past 2000 on the second round.
    FramePlan plan;
    for (int q = 0; q <= 4; ++q) {
        w.graphics->setQualityLevel(q);
        planFrame(*w.graphics, cam, 16.0f / 9.0f, plan);
        // Every renderer is counted exactly once, either as visible or as culled.
        EXPECT_EQ(plan.visible + plan.culled, 2000) << q;
        EXPECT_GT(plan.culled, 1000) << "the half behind the camera is culled, quality " << q;
        EXPECT_GT(plan.visible, 50) << q;
        EXPECT_LE(plan.batches.size(), 15u) << "5 meshes × 3 looks, quality " << q;
        // Batching joins draws but drops nothing: each visible object keeps its own instance.
        EXPECT_EQ(plan.instances.size(), static_cast<size_t>(plan.visible));
        EXPECT_LE(plan.lights.size(), static_cast<size_t>(w.graphics->quality().maxLights));
    }
    // A lower preset closes the fog nearer and so draws fewer objects.
    w.graphics->setQualityLevel(0);
    planFrame(*w.graphics, cam, 16.0f / 9.0f, plan);
    const int low = plan.visible;
    w.graphics->setQualityLevel(4);
    planFrame(*w.graphics, cam, 16.0f / 9.0f, plan);
    EXPECT_LT(low, plan.visible);
    EXPECT_FLOAT_EQ(plan.farDistance, 120.0f);
}

TEST(FramePlan, CullsByViewLayerAndDrawDistance) {
    RenderWorld w;
    ASSERT_TRUE(w.load(R"({"settings": {"render": {"fog": true}}, "objects": [
        {"id": "cam", "components": [{"type": "Camera", "cullingMask": ["Default"]}]},
        {"id": "ahead", "position": [0, 0, 5], "components": [{"type": "MeshRenderer", "mesh": "cube"}]},
        {"id": "behind", "position": [0, 0, -5], "components": [{"type": "MeshRenderer", "mesh": "cube"}]},
        {"id": "item", "layer": "Item", "position": [0, 0, 6], "components": [{"type": "MeshRenderer", "mesh": "cube"}]},
        {"id": "edge", "position": [3.6, 0, 5], "components": [{"type": "MeshRenderer", "mesh": "cube"}]},
        {"id": "far", "position": [0, 0, 70], "components": [{"type": "MeshRenderer", "mesh": "cube"}]},
        {"id": "empty", "position": [0, 0, 5], "components": [{"type": "MeshRenderer"}]}
    ]})"));
    const Camera& cam = *w.get<Camera>("cam");
    FramePlan plan;
    w.graphics->setQualityLevel(0);  // fog closes at 40 m
    planFrame(*w.graphics, cam, 1.0f, plan);
    // "edge" pokes into the 60° view by its half-width: its box is partly inside.
    EXPECT_EQ(plan.visible, 2);
    // "behind" is out of view, "item" is on a masked layer, "far" at 70 m is past the 40 m limit,
    // and "empty" has no mesh; the last also counts as culled.
    EXPECT_EQ(plan.culled, 4);
    w.graphics->setQualityLevel(4);  // 120 m
    planFrame(*w.graphics, cam, 1.0f, plan);
    // "far" at 70 m now falls within the 120 m limit and joins the other two.
    EXPECT_EQ(plan.visible, 3);
    // Moving the object in: the cached bounds follow.
    w.obj("behind")->transform().setPosition(Vec3(0, 0, 8));
    planFrame(*w.graphics, cam, 1.0f, plan);
    EXPECT_EQ(plan.visible, 4);
    // Hidden and destroyed renderers leave the frame.
    w.obj("ahead")->setActive(false);
    w.engine.scene().destroy(*w.obj("far"));
    w.step();
    planFrame(*w.graphics, cam, 1.0f, plan);
    // "edge" and the moved "behind" remain.
    EXPECT_EQ(plan.visible, 2);
    // Six renderers less the hidden and the destroyed one: hiding takes a renderer off the list,
    // while "item" and "empty" stay on it although they aren't drawn.
    EXPECT_EQ(w.graphics->renderers().size(), 4u);
}

TEST(FramePlan, TransparentBatchesDrawLastFarthestFirst) {
    RenderWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "cam", "components": [{"type": "Camera"}]},
        {"id": "glassNear", "position": [0, 0, 4], "components": [{"type": "MeshRenderer", "mesh": "quad", "material": {"_Color": [1, 1, 1, 0.5]}}]},
        {"id": "glassFar", "position": [0, 0, 9], "components": [{"type": "MeshRenderer", "mesh": "quad", "material": {"_Color": [1, 1, 1, 0.4]}}]},
        {"id": "wall", "position": [0, 0, 12], "components": [{"type": "MeshRenderer", "mesh": "quad"}]}
    ]})"));
    FramePlan plan;
    planFrame(*w.graphics, *w.get<Camera>("cam"), 1.0f, plan);
    // The opaque wall comes first although it is farthest away. The two panes share one batch
    // despite their different alpha, because colour is kept per instance.
    ASSERT_EQ(plan.batches.size(), 2u);
    EXPECT_FALSE(plan.batches[0].transparent);
    ASSERT_TRUE(plan.batches[1].transparent);
    ASSERT_EQ(plan.batches[1].count, 2u);
    // The near pane is listed first in the level, so finding z 9 here proves sorting by distance.
    // Column 3 of the matrix holds the position, and the batch's first value is its start in the
    // instance list.
    EXPECT_FLOAT_EQ(plan.instances[plan.batches[1].first].model[3].z, 9.0f);
    EXPECT_FLOAT_EQ(plan.instances[plan.batches[1].first].color.a, 0.4f);
}

TEST(FramePlan, LightsAreLimitedByQualityDirectionalFirst) {
    RenderWorld w;
    std::string level = R"({"objects": [{"id": "cam", "components": [{"type": "Camera"}]},
        {"id": "moon", "components": [{"type": "Light", "lightType": "Directional", "intensity": 0.2}]},
        {"id": "behind", "position": [0, 0, -50], "components": [{"type": "Light", "range": 5}]},
        {"id": "off", "position": [0, 0, 3], "components": [{"type": "Light", "intensity": 0}]})";
    // Ten lamps at z 5, 10 and so on up to 50, more than enough to make the limit matter at lower
    // presets.
    for (int i = 0; i < 10; ++i)
        level += R"(,{"id": "l)" + std::to_string(i) + R"(", "position": [0, 0, )" + std::to_string(5 + i * 5) +
                 R"(], "components": [{"type": "Light", "range": 4}]})";
    ASSERT_TRUE(w.load(level + "]}"));
    FramePlan plan;
    for (int q = 0; q <= 4; ++q) {
        w.graphics->setQualityLevel(q);
        planFrame(*w.graphics, *w.get<Camera>("cam"), 1.0f, plan);
        // The moon and ten lamps make at most eleven usable lights, so equality needs maxLights to
        // be no more than 11 in each preset, and the index below needs at least 2.
        ASSERT_EQ(plan.lights.size(), static_cast<size_t>(w.graphics->quality().maxLights)) << q;
        EXPECT_EQ(plan.lights[0].type, LightType::Directional);
        // The lamp with intensity 0 stands at z 3, nearer than this one, so finding z 5 also shows
        // that unlit lamps are left out.
        EXPECT_FLOAT_EQ(plan.lights[1].position.z, 5.0f) << "the nearest lamp comes next";
        // The moon has no position in the level and passes at z 0; the lamp at z −50 with range 5
        // would fail.
        for (const LightData& l : plan.lights) EXPECT_GT(l.position.z, -1.0f) << "the lamp behind is out of view";
    }
}

}  // namespace
}  // namespace lt::test
