// Surfaces, light and the picture: materials with textures, normal maps and tiling, flickering lamps,
// shadow maps, the night sky, the screen effects and footstep surfaces. Planning is checked headless;
// what the GL renderer makes of it, in real frames where an offscreen context can be had.
#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "runtime/render/Camera.h"
#include "runtime/render/FramePlan.h"
#include "runtime/render/Image.h"
#include "runtime/render/Light.h"
#include "runtime/render/MeshRenderer.h"

namespace fs = std::filesystem;

namespace lt::test {
namespace {

/// A folder of small generated pictures: a chequer, a normal map leaning one way, a flat one.
class LookAssets {
public:
    // The process id keeps test runs side by side apart, and the counter keeps several folders
    // within one run apart, so two tests cannot overwrite each other's pictures.
    LookAssets() : dir((fs::temp_directory_path() / ("lt-look-" + std::to_string(::getpid()) + "-" + std::to_string(n++))).string()) {
        fs::create_directories(fs::path(dir) / "textures");
        std::vector<uint8_t> px(8 * 8 * 4);
        // The remainder i % 8 is the column: columns 0 to 3 come out black and 4 to 7 white in
        // each row. Pixel 13 is column 5 of the second row, so it is white.
        for (int i = 0; i < 64; ++i) {
            // Black and white halves across (one colour change per repeat, and one at each seam).
            const uint8_t v = (i % 8) < 4 ? 0 : 255;
            px[i * 4 + 0] = px[i * 4 + 1] = px[i * 4 + 2] = v;
            // Alpha is set once here. The loops below change red, green and blue and leave the
            // fourth byte alone, so the normal maps are opaque too.
            px[i * 4 + 3] = 255;
        }
        write("textures/halves.png", px);
        // Normals leaning towards +u (the image's right): x = 0.7, z = 0.7.
        for (size_t i = 0; i < px.size(); i += 4) px[i] = 217, px[i + 1] = 128, px[i + 2] = 217;
        write("textures/lean.png", px);
        // A channel byte stands for a direction from -1 to 1: 128 is about 0 and 255 is 1, so this
        // normal points straight out of the surface. It is the neutral map that the leaning one is
        // measured against.
        for (size_t i = 0; i < px.size(); i += 4) px[i] = 128, px[i + 1] = 128, px[i + 2] = 255;
        write("textures/flat.png", px);
    }
    ~LookAssets() {
        std::error_code ec;
        // The overload with an error code reports a failed removal through ec instead of throwing.
        // A filesystem exception leaving a destructor would end the whole test program.
        fs::remove_all(dir, ec);
    }
    // The size is fixed at 8 × 8, so px must hold 256 bytes, four to a pixel. The path is relative
    // to dir, just as the materials in the levels name it.
    void write(const char* rel, const std::vector<uint8_t>& px) const {
        std::string err;
        writePng((fs::path(dir) / rel).string(), 8, 8, px, err);
    }
    // Tests hand this to RenderWorld::load as the assets folder, so the object has to live until
    // the level is loaded.
    std::string dir;
    static inline int n = 0;
};

struct Rgb {
    int r, g, b;
    // A rough brightness from 0 (black) to 765 (white). The pixel thresholds in the tests below
    // are on this scale.
    int sum() const { return r + g + b; }
};
// Frames are stored top row first with four bytes to a pixel, and alpha is dropped here. In a
// frame 320 wide, (160, 90) starts at byte (90 * 320 + 160) * 4 = 115840. Nothing checks the
// bounds, so x and y must lie inside the frame.
Rgb pixel(const FrameCapture& f, int x, int yFromTop) {
    const uint8_t* p = &f.rgba[(static_cast<size_t>(yFromTop) * static_cast<size_t>(f.width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

// --- Materials -------------------------------------------------------------------------------------

TEST(SurfaceMaterial, ReadsEverySurfaceProperty) {
    LookAssets a;
    RenderWorld w;
    std::string errors;
    // This has to be a fatal check: if the level does not load there is no "wall", and the
    // dereference that follows would go through a null pointer.
    ASSERT_TRUE(w.load(R"({"objects": [{"id": "wall", "components": [{"type": "MeshRenderer", "mesh": "cube", "castShadows": false,
        "material": {"_MainTex": "textures/halves.png", "_BumpMap": "textures/lean.png", "_BumpScale": 0.5,
                     "_EmissionMap": "textures/flat.png", "_EmissionColor": [1, 0.5, 0], "_Tiling": [0.5, 2], "_Offset": [0, 0.25],
                     "_Mapping": "Box", "_Roughness": 0.3, "_Cutoff": 0.4, "_Blend": "Additive", "_Billboard": true,
                     "_Surface": "wood"}}]}]})", &errors, a.dir)) << errors;
    const MeshRenderer& r = *w.get<MeshRenderer>("wall");
    EXPECT_FALSE(r.castShadows);
    const Material& m = *r.sharedMaterial;
    ASSERT_TRUE(m.normalMap() && m.emissionMap() && m.mainTexture());
    EXPECT_TRUE(m.mainTexture()->repeat) << "surface textures tile";
    EXPECT_EQ(m.tiling, Vec2(0.5f, 2));
    EXPECT_EQ(m.offset, Vec2(0, 0.25f));
    EXPECT_EQ(m.mapping, TextureMapping::Box);
    EXPECT_FLOAT_EQ(m.roughness, 0.3f);
    // The bump scale is read through the general property lookup, by name, while its neighbours
    // are read from fields of the material.
    EXPECT_FLOAT_EQ(m.getFloat("_BumpScale"), 0.5f);
    EXPECT_FLOAT_EQ(m.cutoff, 0.4f);
    EXPECT_EQ(m.blend, BlendMode::Additive);
    EXPECT_TRUE(m.billboard);
    EXPECT_EQ(m.surface, "wood");
    EXPECT_TRUE(m.hasProperty("_BumpMap"));
}

TEST(SurfaceMaterial, BadPropertiesSayWhatIsValid) {
    LookAssets a;
    RenderWorld w;
    // Each pair is a material and a piece of the message it must give. The piece is searched for
    // inside the whole error text, so it may stop early, as the list of valid properties does in
    // the last case.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"_Roughness": 2})", "/_Roughness: 2 is out of range; expected a number from 0 to 1"},
        {R"({"_Cutoff": -0.1})", "/_Cutoff: -0.1 is out of range"},
        {R"({"_Mapping": "Sphere"})", "/_Mapping: unknown value \"Sphere\"; valid: UV (0), Box (1)"},
        {R"({"_Blend": "Multiply"})", "/_Blend: unknown value \"Multiply\"; valid: Auto (0), Additive (1)"},
        {R"({"_Tiling": [0, 1]})", "/_Tiling: [0,1] must be two numbers other than 0"},
        {R"({"_Tiling": 2})", "/_Tiling: expected [x, y]"},
        {R"({"_Offset": [0]})", "/_Offset: expected [x, y]"},
        {R"({"_BumpMap": "textures/none.png"})", "/_BumpMap: no file \"textures/none.png\""},
        {R"({"_Surface": 3})", "/_Surface: expected a text"},
        {R"({"_Shininess": 3})", "/_Shininess: unknown material property; valid: name, _Color, _MainTex, _BumpMap"},
    };
    // One world serves all the cases: a level that fails in prepareLevel is never built, so
    // nothing is left over for the next round. The error text is fresh each time, so an old
    // message cannot satisfy a later case.
    for (const auto& [material, expect] : cases) {
        std::string errors;
        EXPECT_FALSE(w.load(std::string(R"({"objects": [{"id": "x", "components": [{"type": "MeshRenderer", "material": )") +
                                material + "}]}]}",
                            &errors, a.dir))
            << material;
        EXPECT_NE(errors.find(expect), std::string::npos) << material << "\n" << errors;
        // The message must also lead from the level's root to the material, so that the right
        // object can be found in a large level.
        EXPECT_NE(errors.find("/objects/0/components/0/material"), std::string::npos) << errors;
    }
}

TEST(SurfaceMaterial, MaterialsNamingOneTextureShareItAndDrawTogether) {
    LookAssets a;
    RenderWorld w;
    std::string errors;
    // Two walls of one brick in two colours and two sizes: one texture, one batch, each its own tint
    // and box-mapped tiling.
    ASSERT_TRUE(w.load(R"({"objects": [{"id": "cam", "components": [{"type": "Camera"}]},
        {"id": "a", "position": [-2, 0, 6], "scale": [3, 2, 0.2], "components": [{"type": "MeshRenderer", "mesh": "cube",
            "material": {"_MainTex": "textures/halves.png", "_BumpMap": "textures/lean.png", "_Mapping": "Box", "_Tiling": [0.5, 0.5], "_Color": "#ff8080"}}]},
        {"id": "b", "position": [2, 0, 6], "scale": [8, 3, 0.2], "components": [{"type": "MeshRenderer", "mesh": "cube",
            "material": {"_MainTex": "textures/halves.png", "_BumpMap": "textures/lean.png", "_Mapping": "Box", "_Tiling": [1, 1], "_Roughness": 0.2}}]}
    ]})", &errors, a.dir)) << errors;
    // These compare pointers, not contents: the two walls keep separate materials, yet both
    // materials hold the very same texture object. That sharing is what lets walls of different
    // tint and tiling go into one batch.
    EXPECT_NE(w.get<MeshRenderer>("a")->sharedMaterial, w.get<MeshRenderer>("b")->sharedMaterial);
    EXPECT_EQ(w.get<MeshRenderer>("a")->sharedMaterial->mainTexture(), w.get<MeshRenderer>("b")->sharedMaterial->mainTexture());
    FramePlan plan;
    planFrame(*w.graphics, *w.get<Camera>("cam"), 1.0f, plan);
    // Fatal, because the lines below index the first batch.
    ASSERT_EQ(plan.batches.size(), 1u);
    EXPECT_EQ(plan.batches[0].count, 2u);
    ASSERT_TRUE(plan.batches[0].normalMap);
    for (const DrawInstance& i : plan.instances) EXPECT_FLOAT_EQ(i.options.y, 1.0f) << "box mapping";
    // Without normal maps (Very Low) the batch leaves the map out.
    w.graphics->setQualityLevel(0);
    // The same plan object is filled again. A count of one batch afterwards also shows that
    // planning replaces the old contents and does not add to them.
    planFrame(*w.graphics, *w.get<Camera>("cam"), 1.0f, plan);
    ASSERT_EQ(plan.batches.size(), 1u);
    EXPECT_FALSE(plan.batches[0].normalMap);
}

// --- Flicker ---------------------------------------------------------------------------------------

TEST(Flicker, WaversGentlyWithinItsStrengthAndStopsAtZero) {
    RenderWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [{"id": "cam", "components": [{"type": "Camera"}]},
        {"id": "lamp", "position": [0, 2, 5], "components": [{"type": "Light", "range": 8, "flicker": 1},
            {"type": "MeshRenderer", "mesh": "sphere", "material": {"_EmissionColor": [1, 0.8, 0.5]}}],
         "children": [{"id": "halo", "components": [{"type": "MeshRenderer", "mesh": "quad", "material": {"_EmissionColor": [1, 1, 1]}}]}]},
        {"id": "steady", "position": [1, 2, 5], "components": [{"type": "Light", "range": 8}]}]})"));
    const Light& lamp = *w.get<Light>("lamp");
    // lo and hi start at the opposite ends of the range so that the first sample moves them, and
    // last starts from the real value at time 0 so that the first step is not a false jump.
    float lo = 1, hi = 0, biggestStep = 0, last = lamp.flickerFactor(0, 1);
    // Time is worked out afresh from the frame number, 3600 samples in all, so no rounding error
    // builds up as it would by adding 1/60 each time.
    for (int i = 1; i <= 60 * 60; ++i) {  // a minute at 60 frames a second
        const float f = lamp.flickerFactor(i / 60.0, 1);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        biggestStep = std::max(biggestStep, std::abs(f - last));
        last = f;
    }
    EXPECT_GE(lo, 0.55f - 1e-4f) << "never darker than 55 %";
    EXPECT_LT(lo, 0.85f) << "it does waver";
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(biggestStep, 0.06f) << "no jumps between frames: a waver, not a blink";
    for (double t : {0.0, 3.3, 17.9}) {
        EXPECT_FLOAT_EQ(lamp.flickerFactor(t, 0), 1.0f) << "a strength of 0 holds it steady";
        // The deepest dip is 0.45 at full strength and shrinks in proportion: at half strength the
        // factor may not go below 1 - 0.45 * 0.5 = 0.775.
        EXPECT_GE(lamp.flickerFactor(t, 0.5f), 1 - 0.45f * 0.5f - 1e-5f);
        // A light that sets no flicker of its own stays at 1 even when the global strength is
        // full.
        EXPECT_FLOAT_EQ(w.get<Light>("steady")->flickerFactor(t, 1), 1.0f);
    }
    // The plan dims the light and its own glow alike; the global strength steadies both.
    FramePlan plan;
    // The search looks for a moment when the lamp is clearly dimmed. Near full brightness the
    // plan's checks would pass even if planning ignored the flicker. It stays 0 when no such
    // moment turns up in 30 seconds, and the assertion after the loop then stops the test.
    double dim = 0;
    for (double t = 0; t < 30; t += 0.1)
        if (lamp.flickerFactor(t, 1) < 0.8f) {
            dim = t;
            break;
        }
    ASSERT_GT(dim, 0);
    planFrame(*w.graphics, *w.get<Camera>("cam"), 1.0f, plan, dim);
    const float f = lamp.flickerFactor(dim, 1);
    ASSERT_FALSE(plan.lights.empty());
    // The test does not rely on the order of the lights in the plan: the lamp stands at x = 0 and
    // the steady light at x = 1, so a position below 0.5 picks out the lamp.
    const LightData& l = plan.lights[0].position.x < 0.5f ? plan.lights[0] : plan.lights[1];
    EXPECT_NEAR(l.color.r, f, 1e-4f);
    // The two instances are the lamp's sphere and the halo quad. The halo has no light itself and
    // is a child of the lamp, so the check below shows that the dimming reaches children. Both
    // have an emission red of 1, which makes the expected value the factor itself.
    ASSERT_EQ(plan.instances.size(), 2u);
    for (const DrawInstance& i : plan.instances) EXPECT_NEAR(i.emission.r, f, 1e-4f) << "the lamp's glow and its halo's";
    w.graphics->flickerStrength = 0;
    // Planned at the same dimmed moment as before, so the return to full glow can come from the
    // strength alone.
    planFrame(*w.graphics, *w.get<Camera>("cam"), 1.0f, plan, dim);
    for (const DrawInstance& i : plan.instances) EXPECT_FLOAT_EQ(i.emission.r, 1.0f);
}

// --- Shadows ---------------------------------------------------------------------------------------

const char* kShadowScene = R"({"settings": {"render": {"ambientLight": [0.02, 0.02, 0.04]}}, "objects": [
    {"id": "cam", "tag": "MainCamera", "position": [0, 6, -6], "rotation": [45, 0, 0],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]},
                    {"type": "Light", "lightType": "Spot", "range": 20, "spotAngle": 60, "intensity": 0.3, "shadows": "Hard"}]},
    {"id": "moon", "rotation": [90, 0, 0], "components": [{"type": "Light", "lightType": "Directional", "intensity": 1.5, "shadows": "Soft"}]},
    {"id": "floor", "scale": [2, 1, 2], "components": [{"type": "MeshRenderer", "mesh": "plane", "material": {"_Color": [0.8, 0.8, 0.8]}}]},
    {"id": "roof", "position": [0, 2, 0], "scale": [3, 0.2, 3], "components": [{"type": "MeshRenderer", "mesh": "cube",
        "material": {"_Color": [0.5, 0.5, 0.5]}}]},
    {"id": "ghost", "position": [5, 2, 0], "scale": [2, 0.2, 2], "components": [{"type": "MeshRenderer", "mesh": "cube", "castShadows": false}]},
    {"id": "glass", "position": [-5, 2, 0], "scale": [2, 0.2, 2], "components": [{"type": "MeshRenderer", "mesh": "cube",
        "material": {"_Color": [1, 1, 1, 0.3]}}]}
]})";

TEST(Shadows, QualityDecidesWhichLightsCastThemAndWhatCasts) {
    RenderWorld w;
    ASSERT_TRUE(w.load(kShadowScene));
    FramePlan plan;
    struct Case {
        int quality;
        size_t maps;
    };
    // Levels 0 and 1 plan no shadow maps; at 2 and 4 both the moon and the torch get one.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 2}, Case{4, 2}}) {
        w.graphics->setQualityLevel(c.quality);
        planFrame(*w.graphics, *w.get<Camera>("cam"), 1.0f, plan);
        // Fatal, since the checks below index the first two maps and would read past the end of a
        // shorter list.
        ASSERT_EQ(plan.shadows.size(), c.maps) << c.quality;
        if (!c.maps) continue;
        EXPECT_FALSE(plan.shadows[0].perspective) << "the moon's box first";
        EXPECT_TRUE(plan.shadows[0].soft);
        EXPECT_TRUE(plan.shadows[1].perspective) << "then the torch's cone";
        for (const ShadowPlan& s : plan.shadows) {
            // The floor and the roof cast; the one that opts out and the see-through one do not.
            EXPECT_EQ(s.instances.size(), 2u) << c.quality;
        }
        int lit = 0;
        // A light's shadow value is negative when it has no map, so this counts the lights that
        // were given one.
        for (const LightData& l : plan.lights) lit += l.shadow >= 0;
        EXPECT_EQ(lit, 2);
    }
    // A preset with the moon's map only leaves the torch without; bad values are named and ignored.
    Log::Capture log;
    // The log capture has to exist before this line, because the messages are written while the
    // presets are being read. The five entries stand for quality levels 0 to 4, and an empty one
    // changes nothing.
    Graphics g(Json::parse(R"([{"shadows": 3, "shadowResolution": 1000}, {"normalMaps": "yes", "effects": 1},
                               {"shadows": 1, "shadowResolution": 512, "effects": false}, {}, {}])"));
    EXPECT_EQ(g.presets()[2].shadows, 1);
    EXPECT_EQ(g.presets()[2].shadowResolution, 512);
    EXPECT_FALSE(g.presets()[2].effects);
    // Both values given for level 0 were refused, so what is left is the preset's own: no shadows
    // and a resolution of 512.
    EXPECT_EQ(g.presets()[0].shadows, 0);
    EXPECT_EQ(g.presets()[0].shadowResolution, 512);
    for (const char* want : {"/quality/0/shadows: 3 is not valid; expected 0 (none), 1", "/quality/0/shadowResolution: 1000 is not valid; expected a power of two",
                             "/quality/1/normalMaps: \"yes\" is not valid; expected true or false", "/quality/1/effects: 1 is not valid"})
        EXPECT_TRUE(log.contains(want)) << want;
    // The shipped presets: no shadows, normal maps or effects below Medium.
    RenderWorld shipped;
    for (int q = 0; q <= 4; ++q) {
        const QualityPreset& p = shipped.graphics->presets()[static_cast<size_t>(q)];
        // Comparing two truth values checks both directions: shadows must be there from level 2 up
        // and must be missing below it.
        EXPECT_EQ(p.shadows > 0, q >= 2) << q;
        EXPECT_EQ(p.effects, q >= 2) << q;
        // Normal maps begin one level earlier than shadows and effects, at 1 instead of 2.
        EXPECT_EQ(p.normalMaps, q >= 1) << q;
    }
}

TEST(Shadows, ARoofDarkensTheFloorBelowItWhereTheQualityCastsThem) {
    RenderWorld w(true, 160, 160);
    // The skip has to come before anything is drawn, since the renderer pointer is null without a
    // GL context. It works by returning, so it belongs in the test body itself.
    LT_REQUIRE_GL(w);
    ASSERT_TRUE(w.load(kShadowScene));
    // The moon stands overhead: the floor under the roof (seen past its south edge) against open floor
    // beside it, at the same distance from the camera.
    FramePlan plan;
    // This plan is never drawn. It supplies the view-projection matrix that tells which pixel
    // shows a given point of the floor.
    planFrame(*w.graphics, *w.get<Camera>("cam"), 1.0f, plan);
    auto at = [&](Vec3 p) {
        const Vec4 c = plan.viewProjection * Vec4(p, 1);
        // Dividing by w gives -1 to 1 across the view, which is then scaled to 160 pixels. The y
        // axis is flipped because rows count from the top: a point at (0.5, 0.5) lands on pixel
        // (120, 40).
        return std::pair{static_cast<int>((c.x / c.w * 0.5f + 0.5f) * 160), static_cast<int>((0.5f - c.y / c.w * 0.5f) * 160)};
    };
    // The roof reaches to z = -1.5. The line of sight from the camera at (0, 6, -6) to this point
    // passes the roof's height at about z = -2.4, so the roof shades the spot without hiding it.
    const auto [ux, uy] = at(Vec3(0, 0, -0.6f));
    // At x = 3.2 the floor lies between the roof, which ends at 1.5, and the ghost slab, which
    // starts at 4.
    const auto [ox, oy] = at(Vec3(3.2f, 0, -0.6f));
    auto contrast = [&](int quality) {
        // Two frames follow the change of quality and the second one is measured. The sums are
        // taken before returning, because draw() hands out a reference to the renderer's latest
        // capture.
        w.graphics->setQualityLevel(quality);
        w.draw();
        const FrameCapture& f = w.draw();
        return std::pair{pixel(f, ux, uy).sum(), pixel(f, ox, oy).sum()};
    };
    const auto [underLow, openLow] = contrast(0);
    const auto [underHigh, openHigh] = contrast(3);
    EXPECT_GT(underLow, openLow * 6 / 10) << "no shadows at Very Low";
    // The bound is half and not black: the torch sits on the camera, so it still lights the floor
    // that the camera sees under the roof.
    EXPECT_LT(underHigh, openHigh / 2) << "the roof's shadow at High";
    EXPECT_EQ(w.renderer->stats().shadowMaps + w.renderer->stats().shadowMapsKept, 2);
    // While nothing moves the maps are kept, not drawn again; once the roof moves, they are redrawn
    // within four frames and its shadow follows it.
    w.draw();
    EXPECT_EQ(w.renderer->stats().shadowMapsKept, 2);
    w.obj("roof")->transform().setPosition(Vec3(40, 2, 0));
    int redrawn = 0;
    for (int i = 0; i < 4; ++i) {
        w.draw();
        // The figures cover one frame each, so they are added up. The two maps may be redrawn in
        // different frames.
        redrawn += w.renderer->stats().shadowMaps;
    }
    EXPECT_GE(redrawn, 2);
    const FrameCapture& f = w.draw();
    EXPECT_GT(pixel(f, ux, uy).sum(), openHigh * 6 / 10) << "the floor under where the roof was is lit again";
}

// --- Texture mapping and normal maps ----------------------------------------------------------------

// A wall seen straight on, filling the middle of the picture, lit from `lightX` to its left or right.
std::string wallFacing(const std::string& material, float width, float lightX = 0) {
    // The material goes in as raw JSON text. lightX ends up as the sun's turn about y in degrees,
    // so at 0 the sun shines straight along the camera's view onto the wall.
    return R"({"settings": {"render": {"ambientLight": [0.25, 0.25, 0.25]}}, "objects": [
        {"id": "cam", "position": [0, 0, -6], "components": [{"type": "Camera", "backgroundColor": [0, 0, 0], "fieldOfView": 40}]},
        {"id": "sun", "rotation": [0, )" + std::to_string(lightX) + R"(, 0], "components": [{"type": "Light", "lightType": "Directional", "intensity": 0.8}]},
        {"id": "wall", "scale": [)" + std::to_string(width) + R"(, 3, 0.2], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": )" +
           material + "}]}]}";
}

TEST(SurfaceMapping, BoxMappingRepeatsTheTextureByTheFacesSizeInMetres) {
    LookAssets a;
    RenderWorld w(true, 320, 160);
    LT_REQUIRE_GL(w);
    w.graphics->setQualityLevel(3);  // full size, no render scale
    auto changes = [&](const std::string& material) {
        // The wall from the previous call must go first, or both would stand in the same place.
        w.clear();
        std::string errors;
        EXPECT_TRUE(w.load(wallFacing(material, 4), &errors, a.dir)) << errors;
        const FrameCapture& f = w.draw();
        int n = 0;
        // 300 of 765 separates the black half from the lit white one. Starting from the first
        // pixel's own state keeps the left edge from counting as a change.
        bool bright = pixel(f, 92, 80).sum() > 300;
        // The scan keeps 6 pixels inside the face at either end, so the black background does not
        // add changes of its own.
        for (int x = 92; x < 228; ++x) {
            const bool now = pixel(f, x, 80).sum() > 300;
            n += now != bright;
            bright = now;
        }
        return n;
    };
    // The wall is 4 m wide; its face spans 86…234 px. Mesh coordinates lay the picture once
    // across any face; box mapping at one repeat per metre lays it four times.
    const int once = changes(R"({"_MainTex": "textures/halves.png"})");
    const int perMetre = changes(R"({"_MainTex": "textures/halves.png", "_Mapping": "Box", "_Tiling": [1, 1]})");
    EXPECT_LE(once, 2);
    // At one repeat per metre the bands are half a metre wide, about 19 pixels here. The 136
    // pixels scanned therefore cross about 7 edges, against a single one when the picture is laid
    // once.
    EXPECT_GE(perMetre, 6);
}

TEST(SurfaceMapping, ANormalMapTurnsTheFaceTowardsTheImagesRight) {
    LookAssets a;
    RenderWorld w(true, 160, 120);
    LT_REQUIRE_GL(w);
    w.graphics->setQualityLevel(3);
    // Light from the viewer's right (the light shines towards −x, turned −60° about y) and from the
    // left; the leaning map faces the image's right, which on this face is the viewer's right.
    auto brightness = [&](const char* map, float lightYaw) {
        std::string errors;
        EXPECT_TRUE(w.load(wallFacing(std::string(R"({"_BumpMap": ")") + map + R"(", "_Roughness": 1})", 4), &errors, a.dir))
            << errors;
        // This replaces the turn of 0 that the level was loaded with, before the frame is drawn.
        w.obj("sun")->transform().setEulerAngles(Vec3(0, lightYaw, 0));
        const int v = pixel(w.draw(), 80, 60).sum();
        w.clear();  // the next wall is lit by its own sun alone
        return v;
    };
    // The two suns mirror each other about the view, so a normal facing the camera gets the same
    // share from either, cos 60° = 0.5.
    const int flatRight = brightness("textures/flat.png", -60), flatLeft = brightness("textures/flat.png", 60);
    EXPECT_NEAR(flatRight, flatLeft, 30) << "a flat map: both sides light the face alike (give or take the grain)";
    const int leanRight = brightness("textures/lean.png", -60), leanLeft = brightness("textures/lean.png", 60);
    // The map's normal leans 45° to the right. A sun 60° to the right is then only 15° off it,
    // giving about 0.97 in place of 0.5, while one 60° to the left is 105° off and gives no direct
    // light. The margin of 40 is wider than the 30 allowed for grain above.
    EXPECT_GT(leanRight, flatRight + 40);
    EXPECT_LT(leanLeft, flatLeft - 40);
    // Without normal maps (Very Low) the leaning map does nothing.
    w.graphics->setQualityLevel(0);
    // The tolerance can be tighter here because this level has no screen effects and so no grain.
    // Each call loads and clears its own wall, so it does not matter which of the two runs first.
    EXPECT_NEAR(brightness("textures/lean.png", -60), brightness("textures/lean.png", 60), 12);
}

// --- Sky and screen effects -------------------------------------------------------------------------

TEST(NightSky, ASkyboxCameraShowsTheSkyTheMoonAndStars) {
    RenderWorld w(true, 320, 180);
    LT_REQUIRE_GL(w);
    w.graphics->setQualityLevel(1);  // no vignette over the corners
    // Looking north and up a little; the moon's light shines from the north (towards −z, down).
    ASSERT_TRUE(w.load(R"({"settings": {"render": {"skyColor": [0, 0, 0.3], "horizonColor": [0.3, 0.1, 0], "stars": 1, "moonSize": 8}},
        "objects": [
        {"id": "cam", "rotation": [-15, 0, 0], "components": [{"type": "Camera", "clearFlags": "Skybox", "backgroundColor": [0, 1, 0]}]},
        {"id": "moon", "rotation": [20, 180, 0], "components": [{"type": "Light", "lightType": "Directional", "color": [0.7, 0.8, 1]}]},
        {"id": "hill", "position": [0, -3, 10], "scale": [40, 2, 1], "components": [{"type": "MeshRenderer", "mesh": "cube",
            "material": {"_Color": [0, 0, 0], "_EmissionColor": [0.5, 0.5, 0.5]}}]}]})"));
    const FrameCapture& f = w.draw();
    // The moon stands 20° above the horizon, opposite to the way its light travels, and the camera
    // looks 15° up. That puts the disc 5° above the middle of the picture, a little over row 90.
    const Rgb top = pixel(f, 20, 2), low = pixel(f, 20, 100), hill = pixel(f, 160, 175), moon = pixel(f, 160, 75);
    EXPECT_GT(top.b, top.r + 30) << "the zenith is blue";
    EXPECT_GT(low.r, low.b) << "the horizon glows warm";
    // The clear colour is pure green, so any of it left showing would read 255 here.
    EXPECT_EQ(top.g < 200, true) << "the clear colour is drawn over";
    // The hill's own colour is black, so lamps and ambient light add nothing and its emission of
    // 0.5 comes out as about 128.
    EXPECT_NEAR(hill.r, 128, 10) << "what is drawn stays in front of the sky";
    EXPECT_GT(moon.sum(), 450) << "the moon's disc where its light comes from";
    int stars = 0;
    // The sky's own colours add up to about 100 at the most, so a sum above 250 in these rows is a
    // star. The moon is well below them. The upper limit, 2000 of 12800 pixels, catches a sky that
    // is bright all over.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 320; ++x) stars += pixel(f, x, y).sum() > 250;
    EXPECT_GT(stars, 3);
    EXPECT_LT(stars, 2000);
}

TEST(ScreenEffects, DarkenTheCornersAtMediumAndUpOnly) {
    RenderWorld w(true, 320, 180);
    LT_REQUIRE_GL(w);
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "cam", "components": [{"type": "Camera", "backgroundColor": [0.6, 0.6, 0.6]}]}]})"));
    for (int q : {0, 1, 2, 4}) {
        w.graphics->setQualityLevel(q);
        const FrameCapture& f = w.draw();
        const int corner = pixel(f, 2, 2).sum(), centre = pixel(f, 160, 90).sum();
        if (q >= 2) {
            // The view holds nothing but the background, so any difference comes from the effects.
            // A grey of 0.6 sums to 459 in the centre, which puts the corner's limit at 367.
            EXPECT_LT(corner, centre * 8 / 10) << q;
            EXPECT_TRUE(w.renderer->stats().effects);
        } else {
            EXPECT_EQ(corner, centre) << q;
        }
    }
    // The grain moves: two frames differ somewhere in the middle.
    w.graphics->setQualityLevel(2);
    // Kept as a copy, because the next draw replaces the renderer's capture. With a reference both
    // names would mean the same frame.
    const FrameCapture one = w.draw();
    const FrameCapture& two = w.draw();
    EXPECT_NE(one.rgba, two.rgba);
}

TEST(RenderTextures, ACameraWhosePictureNothingShowsIsSkipped) {
    RenderWorld w(true, 160, 90);
    LT_REQUIRE_GL(w);
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "portalCam", "position": [50, 0, -3], "components": [{"type": "Camera", "targetTexture": {"width": 32, "height": 32}}]},
        {"id": "cam", "components": [{"type": "Camera"}]},
        {"id": "screen", "position": [0, 0, 3], "components": [{"type": "MeshRenderer", "mesh": "quad"}]}]})"));
    // Sharing the camera's target texture with the screen's material is what links the two: the
    // portal camera's picture is needed while something in view shows it.
    w.get<MeshRenderer>("screen")->material().setTexture("_MainTex", w.get<Camera>("portalCam")->targetTexture);
    w.draw();
    EXPECT_EQ(w.renderer->stats().cameras, 2);
    // The player turns away: the screen is out of view, so its camera rests (it drew once already).
    w.obj("cam")->transform().setEulerAngles(Vec3(0, 180, 0));
    w.draw();
    // Cameras that rest are counted apart from those that draw, so the two figures still add up to
    // the two cameras of the level.
    EXPECT_EQ(w.renderer->stats().cameras, 1);
    EXPECT_EQ(w.renderer->stats().camerasSkipped, 1);
}

// --- Footstep surfaces --------------------------------------------------------------------------------

TEST(Surfaces, TheHighestSurfaceUnderAFootWins) {
    RenderWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "ground", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"_Surface": "grass"}}]},
        {"id": "street", "position": [0, 0.005, 0], "scale": [6, 0.01, 40], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"_Surface": "asphalt"}}]},
        {"id": "lamp", "position": [2, 1.5, 0], "scale": [0.2, 3, 0.2], "components": [{"type": "MeshRenderer", "mesh": "cube"}]},
        {"id": "deck", "position": [10, 0.5, 0], "scale": [4, 0.2, 4], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"_Surface": "wood"}}]},
        {"id": "shelf", "position": [-10, 2.5, 0], "scale": [4, 0.2, 4], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"_Surface": "metal"}}]}
    ]})"));
    // The tops decide: ground 0, street 0.01, deck 0.6, shelf 2.6. At (1, 0, 5) the street beats
    // the ground by a centimetre. A foot at 0.35 is 0.25 below the deck's top and still stands on
    // it, while the shelf is 2.6 above the foot. At x = 60 the ground, which ends at 20, is no
    // longer there and the answer is empty.
    const std::pair<Vec3, const char*> cases[] = {
        {{15, 0, 0}, "grass"},  {{1, 0, 5}, "asphalt"}, {{2, 0, 0}, "asphalt"},  // the lamp post has no surface
        {{10, 0.6f, 0}, "wood"}, {{10, 0.35f, 1}, "wood"},  // a foot a step below the deck's top still counts
        {{-10, 0, 0}, "grass"},  // the shelf is above the foot
        {{60, 0, 0}, ""},
    };
    for (const auto& [at, want] : cases) EXPECT_EQ(w.graphics->surfaceAt(at), want) << at.x << "," << at.y << "," << at.z;
}

// --- Mesh files ------------------------------------------------------------------------------------------

TEST(MeshFiles, BadObjFilesNameTheFileTheLineAndWhatIsValid) {
    LookAssets a;
    fs::create_directories(fs::path(a.dir) / "meshes");
    // Vertex numbers start at 1, and negative ones count back from the latest, so with three
    // vertices 4 is out of range. The last case names no line because the fault lies in the file
    // as a whole.
    const std::pair<const char*, const char*> cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "meshes/x.obj:4: bad vertex index in \"4\": valid are 1 to 3 (or -1 to -3)"},
        {"v 0 0 0\nvt 0 0\nf 1/2 1/1 1/1\n", ":3: bad texture index in \"1/2\": valid are 1 to 1"},
        {"v 0 0\n", ":1: expected three numbers after \"v\""},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\ncurv 0 1 1 2\n", ":4: unknown statement \"curv\"; valid: v, vt, vn, f"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", ":3: a face needs at least three corners"},
        {"# nothing\n", "no faces"},
    };
    RenderWorld w;
    for (const auto& [text, expect] : cases) {
        // The stream is a temporary, so the file is closed and complete before the level is
        // loaded. Each case rewrites the same path, which means a failed mesh must not be
        // remembered from one load to the next.
        std::ofstream(fs::path(a.dir) / "meshes/x.obj") << text;
        std::string errors;
        EXPECT_FALSE(w.load(R"({"objects": [{"id": "x", "components": [{"type": "MeshRenderer", "mesh": "meshes/x.obj"}]}]})", &errors, a.dir));
        EXPECT_NE(errors.find(expect), std::string::npos) << text << "\n" << errors;
        // The error names both places: the line in the mesh file and the component in the level
        // that asked for it.
        EXPECT_NE(errors.find("/objects/0/components/0/mesh"), std::string::npos) << errors;
    }
    // Names, groups and materials are read past.
    std::ofstream(fs::path(a.dir) / "meshes/x.obj") << "o bench\ng seat\nusemtl wood\ns 1\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::string errors;
    EXPECT_TRUE(w.load(R"({"objects": [{"id": "x", "components": [{"type": "MeshRenderer", "mesh": "meshes/x.obj"}]}]})", &errors, a.dir))
        << errors;
}

}  // namespace
}  // namespace lt::test
