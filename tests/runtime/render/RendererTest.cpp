// The GL renderer drawing real frames through SDL's offscreen driver (EGL on Mesa's software
// renderer); skipped where no such context can be made.
#include <filesystem>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "RenderFixture.h"
#include "Town.h"
#include "runtime/core/DebugDraw.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Image.h"
#include "runtime/render/MeshRenderer.h"

namespace fs = std::filesystem;

namespace lt::test {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const FrameCapture& f, int x, int yFromTop) {
    const uint8_t* p = &f.rgba[(static_cast<size_t>(yFromTop) * static_cast<size_t>(f.width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

// A cube on a floor, lit by a spot light (the torch) from the camera, in a dark blue night.
const char* kLitScene = R"({"settings": {"render": {"ambientLight": [0.05, 0.06, 0.15]}}, "objects": [
    {"id": "cam", "tag": "MainCamera", "position": [0, 1.5, -4], "rotation": [15, 0, 0],
     "components": [{"type": "Camera", "backgroundColor": [0.02, 0.03, 0.1]},
                    {"type": "Light", "lightType": "Spot", "range": 15, "spotAngle": 50, "intensity": 2}]},
    {"id": "floor", "components": [{"type": "MeshRenderer", "mesh": "plane", "material": {"_Color": [0.4, 0.4, 0.4]}}]},
    {"id": "box", "position": [0, 0.5, 0], "rotation": [0, 30, 0],
     "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"_Color": [0.9, 0.5, 0.2]}}]}
]})";

class LitScene : public ::testing::TestWithParam<bool> {};

// Once on OpenGL ES 3 (phones) and once on a desktop OpenGL 3.3 core context.
TEST_P(LitScene, DrawsToAScreenshotThatIsNotOneFlatColour) {
    RenderWorld w(true, 320, 180, GetParam());
    LT_REQUIRE_GL(w);
    EXPECT_EQ(w.renderer->window().isGles(), GetParam());
    ASSERT_TRUE(w.load(kLitScene));
    const FrameCapture& f = w.draw();
    ASSERT_EQ(f.width, 320);
    ASSERT_EQ(f.height, 180);
    std::set<int> colours;
    for (size_t i = 0; i < f.rgba.size(); i += 4) colours.insert(f.rgba[i] << 16 | f.rgba[i + 1] << 8 | f.rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "a lit scene has shading, not one flat colour";
    // The box faces the camera (so the winding is right) and the torch lights it warm.
    const Rgb box = pixel(f, 160, 95);
    EXPECT_GT(box.r, 60);
    EXPECT_GT(box.r, box.b + 30);
    // The sky above is the background colour.
    const Rgb sky = pixel(f, 5, 2);
    EXPECT_LT(sky.r, 15);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_EQ(w.renderer->stats().drawCalls, 3);  // the floor, the box and the screen effects (Medium)
    EXPECT_EQ(w.renderer->stats().lights, 1);

    const std::string file = (fs::temp_directory_path() / ("lt-shot-" + std::to_string(::getpid()) + ".png")).string();
    std::string err;
    ASSERT_TRUE(writePng(file, f.width, f.height, f.rgba, err)) << err;
    int pw = 0, ph = 0, n = 0;
    uint8_t* back = stbi_load(file.c_str(), &pw, &ph, &n, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pw, 320);
    EXPECT_EQ(back[(95 * 320 + 160) * 4], f.rgba[(95 * 320 + 160) * 4]) << "rows are written top first";
    stbi_image_free(back);
    fs::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Renderer, LitScene, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "GLES3" : "DesktopGL33"; });

TEST(Renderer, QualityPresetsChangeTheViewSizeSamplesAndLights) {
    RenderWorld w(true, 320, 180);
    LT_REQUIRE_GL(w);
    ASSERT_TRUE(w.load(kLitScene));
    struct Case {
        int level, sceneWidth, msaa;
    };
    for (const Case c : {Case{0, 160, 0}, Case{2, 272, 0}, Case{3, 320, 2}, Case{4, 320, 4}}) {
        w.graphics->setQualityLevel(c.level);
        const FrameCapture& f = w.draw();
        const RenderStats& s = w.renderer->stats();
        EXPECT_EQ(s.sceneWidth, c.sceneWidth) << c.level;
        EXPECT_EQ(s.msaa, c.msaa) << c.level;
        EXPECT_EQ(f.width, 320) << "the window keeps its size";
        EXPECT_GT(pixel(f, 160, 95).r, 60) << "the scaled view reaches the window, level " << c.level;
    }
}

TEST(Renderer, ACameraDrawsIntoARenderTextureThatAMaterialShows) {
    RenderWorld w(true, 320, 180);
    LT_REQUIRE_GL(w);
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "portalCam", "position": [50, 0, -3], "components": [{"type": "Camera", "backgroundColor": [0, 0, 0],
            "targetTexture": {"width": 64, "height": 64}}]},
        {"id": "red", "position": [50, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "cube",
            "material": {"_Color": [0, 0, 0], "_EmissionColor": [1, 0, 0]}}]},
        {"id": "cam", "position": [0, 0, -2], "components": [{"type": "Camera", "backgroundColor": [0, 0, 0.3]}]},
        {"id": "screen", "position": [0, 0, 0], "scale": [2, 2, 1],
         "components": [{"type": "MeshRenderer", "mesh": "quad", "material": {"_Color": [1, 1, 1]}}]}
    ]})"));
    auto rt = w.get<Camera>("portalCam")->targetTexture;
    ASSERT_TRUE(rt);
    MeshRenderer& screen = *w.get<MeshRenderer>("screen");
    screen.material().setTexture("_MainTex", rt);
    w.graphics->environment.ambientLight = Color{1, 1, 1, 1};  // shows the picture as it is
    const FrameCapture& f = w.draw();
    const Rgb mid = pixel(f, 160, 90);
    EXPECT_GT(mid.r, 150) << "the red cube seen by the other camera";
    EXPECT_LT(mid.g, 40);
    EXPECT_EQ(w.renderer->stats().cameras, 2);

    // Released: the memory goes at the next frame and the next use makes it afresh.
    rt->Release();
    const FrameCapture& again = w.draw();
    EXPECT_GT(pixel(again, 160, 90).r, 150);
}

TEST(Renderer, OverlayDrawsOverTheViewByLayerWithImagesTopUp) {
    RenderWorld w(true, 320, 180);
    LT_REQUIRE_GL(w);
    ASSERT_TRUE(w.load(kLitScene));
    auto img = std::make_shared<Texture>();
    img->width = 1;
    img->height = 2;
    img->pixels = {255, 0, 0, 255, 0, 0, 255, 255};  // top row red, bottom row blue
    struct Pusher : Service {
        OverlayQueue* q;
        std::shared_ptr<Texture> t;
        void advance(float) override {
            q->push({Vec2(0, 0), Vec2(40, 40), Color{0, 1, 0, 1}, nullptr});
            q->push({Vec2(100, 100), Vec2(140, 180), Color{1, 1, 1, 1}, t});
            q->push({Vec2(200, 0), Vec2(240, 40), Color{1, 1, 1, 0.5f}, nullptr});  // half see-through white
            OverlayItem ad{Vec2(260, 0), Vec2(300, 40), Color{1, 0, 0, 1}, nullptr};
            ad.layer = 1;  // queued first, drawn over what follows on layer 0
            q->push(ad);
            q->push({Vec2(260, 0), Vec2(300, 40), Color{0, 0, 1, 1}, nullptr});
        }
    };
    auto p = std::make_unique<Pusher>();
    p->q = &w.overlay->queue();
    p->t = img;
    w.engine.addService(std::move(p));  // after the renderer: what it pushes shows next frame
    w.step();
    const FrameCapture& f = w.draw();
    const Rgb green = pixel(f, 20, 160);  // y from the top; the rect sits at the bottom-left
    EXPECT_EQ(green.g, 255);
    EXPECT_EQ(green.r, 0);
    const Rgb top = pixel(f, 120, 10), bottom = pixel(f, 120, 70);
    EXPECT_GT(top.r, 200) << "uv (0,0) is the top of the image";
    EXPECT_GT(bottom.b, 200);
    const Rgb half = pixel(f, 220, 160);
    EXPECT_GT(half.r, 100);
    EXPECT_LT(half.r, 200);
    EXPECT_EQ(pixel(f, 280, 160).r, 255);
    EXPECT_EQ(pixel(f, 280, 160).b, 0);
    EXPECT_EQ(w.renderer->stats().drawCalls, 2 + 1 + 3) << "the scene, its screen effects, then one run per texture change";
}

TEST(Renderer, DebugViewDrawsTheLinesOfDebugSources) {
    RenderWorld w(true, 320, 180);
    LT_REQUIRE_GL(w);
    ASSERT_TRUE(w.load(R"({"objects": [{"id": "cam", "tag": "MainCamera", "position": [0, 0, -5],
                           "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]}]})"));
    struct Lines : Service, DebugDrawSource {
        void debugLines(std::vector<DebugLine>& out) const override {
            for (float y = -0.02f; y <= 0.02f; y += 0.01f) out.push_back({Vec3(-3, y, 0), Vec3(3, y, 0), Color{1, 1, 0, 1}});
        }
    };
    w.engine.addService(std::make_unique<Lines>());
    EXPECT_EQ(pixel(w.draw(), 160, 90).r, 0);
    w.engine.setDebugView(true);
    const Rgb line = pixel(w.draw(), 160, 90);
    EXPECT_GT(line.r, 200);
    EXPECT_GT(line.g, 200);
    EXPECT_EQ(w.renderer->stats().drawCalls, 2);  // the lines and the screen effects' pass
    // The run's figures go to the log when the engine shuts down.
    Log::Capture log;
    w.engine.shutdown();
    EXPECT_TRUE(log.contains("render: 2 frames, 1.5 draw calls and ")) << (log.lines().empty() ? "" : log.lines()[0]);
}

TEST(Renderer, TownOfTwoThousandObjectsStaysUnderTwoHundredDrawCalls) {
    const std::string assets = (fs::temp_directory_path() / ("lt-town-" + std::to_string(::getpid()))).string();
    writeTownTextures(assets);
    RenderWorld w(true, 320, 180);
    if (!w.hasRenderer()) fs::remove_all(assets);
    LT_REQUIRE_GL(w);
    std::string errors;
    ASSERT_TRUE(w.load(townLevel(2000), &errors, assets)) << errors;
    fs::remove_all(assets);  // textures are in memory now
    for (int q = 0; q <= 4; ++q) {
        w.graphics->setQualityLevel(q);
        w.step();
        const RenderStats& s = w.renderer->stats();
        EXPECT_LT(s.drawCalls, 200) << q;
        EXPECT_EQ(s.visible + s.culled, 2000) << q;
        EXPECT_GT(s.culled, 0) << q;
    }
}

}  // namespace
}  // namespace lt::test
