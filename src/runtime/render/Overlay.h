#pragma once
// Screen-space overlay drawing: the UI and the ad layer queue coloured and textured rectangles every
// frame; the renderer draws them over the 3D view by layer, and within a layer in queue order (back to
// front).
//
// Where the queue lives: the `Overlay` service, which every engine has (windowed and headless):
//     if (auto* o = service<Overlay>()) o->queue().push(item);
// The queue is emptied at the start of each frame (Overlay::frameBegin), so push from update steps or
// from the advance, endOfFrame or render hooks — not from frameBegin. The renderer, added after the UI
// and the ads, draws the queue in its render hook; headless runs keep the queue until the next frame
// so that tests can look at what a frame drew.
#include <memory>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/core/Service.h"
#include "runtime/render/Texture.h"

namespace lt {

struct OverlayItem {
    Vec2 min{0};                              ///< lower-left corner in window pixels (origin bottom-left, y up)
    Vec2 max{0};                              ///< upper-right corner
    Color color{};                            ///< tint; multiplies the texture, or the fill when there is none
    std::shared_ptr<const Texture> texture;   ///< null: a solid rectangle
    Vec2 uvMin{0, 0};                         ///< texture coordinates, (0,0) = top-left of the image
    Vec2 uvMax{1, 1};
    int layer = 0;                            ///< higher layers draw on top (full-screen ads over the UI)
};

class OverlayQueue {
public:
    void push(const OverlayItem& item) { m_items.push_back(item); }
    const std::vector<OverlayItem>& items() const { return m_items; }
    void clear() { m_items.clear(); }

private:
    std::vector<OverlayItem> m_items;
};

/// Holds the frame's overlay queue; present in every engine.
class Overlay final : public Service {
public:
    OverlayQueue& queue() { return m_queue; }
    const OverlayQueue& queue() const { return m_queue; }
    void frameBegin(float) override { m_queue.clear(); }
    void sceneUnloaded() override { m_queue.clear(); }

private:
    OverlayQueue m_queue;
};

}  // namespace lt
