#pragma once
// The renderer service (OpenGL ES 3.0 through epoxy, or desktop OpenGL 3.3 core): each frame it draws
// every camera (render-texture cameras first, then the screen cameras, each in depth order), the debug
// lines when the engine's debug view is on, and the overlay queue on top; then it shows the frame.
//
// Cost follows the quality preset (Graphics): the 3D view is drawn at renderScale × the window size
// (scaled up when shown), with msaa samples, lit by at most maxLights lights, with or without normal
// maps, with the moon's and the torch's shadow maps (shadows 1–2, shadowResolution texels a side), and
// through the vignette-and-grain pass (effects); with fog on nothing is drawn beyond the preset's
// fogEnd. Renderers are culled against each camera's view (and each shadow map's) and drawn as one
// instanced draw call per mesh and textures. Cameras that clear with "Skybox" draw the level's night
// sky behind everything. A camera drawing into a render texture that nothing on screen shows this
// frame is skipped (its texture keeps the last picture).
//
// Headless engines have no Renderer; game code reaches Graphics and Overlay, which every engine has.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Service.h"
#include "runtime/render/Window.h"

namespace lt {

class Engine;

/// What the renderer did in the last frame.
struct RenderStats {
    int drawCalls = 0;      ///< GL draw calls: batches of every camera, debug lines, overlay runs
    int batches = 0;        ///< instanced mesh batches of all cameras
    int visible = 0;        ///< mesh renderers drawn (summed over cameras)
    int culled = 0;         ///< mesh renderers skipped by culling (summed over cameras)
    int cameras = 0;
    int lights = 0;         ///< lights shading the main view
    int64_t triangles = 0;
    int width = 0, height = 0;            ///< drawable size in pixels
    int sceneWidth = 0, sceneHeight = 0;  ///< 3D view size after the render scale
    int msaa = 0;                         ///< samples actually used
    int shadowMaps = 0;                   ///< shadow maps drawn (moon, torch)
    int shadowMapsKept = 0;               ///< shadow maps in use but not drawn again (nothing in them moved)
    int shadowResolution = 0;             ///< texels along a shadow map's side
    bool effects = false;                 ///< vignette and grain on the way to the screen
    int camerasSkipped = 0;               ///< render-texture cameras whose picture nothing showed
    double cpuMs = 0;       ///< time spent in the renderer this frame, up to (not including) the swap; with a
                            ///< software GL (Mesa llvmpipe) this includes the drawing itself
    double planMs = 0;      ///< of which culling, batching and picking lights (all cameras)
};

/// Pixels of one frame, RGBA8, first row = top of the image.
struct FrameCapture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class Renderer final : public Service {
public:
    /// Opens the window and sets up GL; null with `error` set when that is impossible (no display and
    /// no offscreen driver, no GL ES 3 / GL 3.3 context, a shader that does not build).
    static std::unique_ptr<Renderer> create(Engine& engine, const WindowSetup& setup, std::string& error);
    ~Renderer() override;

    Window& window() { return *m_window; }
    const RenderStats& stats() const { return m_stats; }
    /// Keeps a copy of the next drawn frame (readable with lastCapture()).
    void captureNextFrame() { m_captureNext = true; }
    const FrameCapture& lastCapture() const { return m_capture; }
    /// Waits until the GPU has finished the frames submitted so far (benchmarks).
    void finish();
    /// Whether render() swaps buffers (on by default; benchmarks may switch it off).
    void setPresent(bool on) { m_present = on; }

    void render() override;
    /// Logs the frame statistics of the run ("render: …").
    void shutdown() override;

private:
    struct Gpu;
    explicit Renderer(Engine& engine);
    Engine& m_engine;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Gpu> m_gpu;
    RenderStats m_stats;
    FrameCapture m_capture;
    bool m_captureNext = false;
    bool m_present = true;
    // Run totals for the summary line.
    int64_t m_frames = 0;
    double m_cpuTotal = 0, m_cpuMax = 0;
    int64_t m_drawTotal = 0;
};

}  // namespace lt
