#pragma once
// Screen-space overlay drawing: the UI and the ad layer queue coloured and textured rectangles every
// frame; the renderer draws them over the 3D view in queue order (back to front) and clears the
// queue. Headless runs keep the queue so that tests can look at it.
#include <memory>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/render/Texture.h"

namespace lt {

struct OverlayItem {
    Vec2 min{0};                              ///< lower-left corner in window pixels (origin bottom-left, y up)
    Vec2 max{0};                              ///< upper-right corner
    Color color{};                            ///< tint; multiplies the texture, or the fill when there is none
    std::shared_ptr<const Texture> texture;   ///< null: a solid rectangle
    Vec2 uvMin{0, 0};                         ///< texture coordinates, (0,0) = top-left of the image
    Vec2 uvMax{1, 1};
};

class OverlayQueue {
public:
    void push(const OverlayItem& item) { m_items.push_back(item); }
    const std::vector<OverlayItem>& items() const { return m_items; }
    void clear() { m_items.clear(); }

private:
    std::vector<OverlayItem> m_items;
};

}  // namespace lt
