#pragma once
// The screen canvas and the rectangles laid out on it.
//
// A Canvas on a root object covers the whole window. Its objects carry RectTransforms whose rects are
// placed inside their parent's rect in canvas units (reference-resolution pixels, origin bottom-left,
// y up). The anchored position of a rect is its object's Transform localPosition (x, y) and its scale
// is the Transform's localScale (x, y), so anything that moves or scales transforms (the animator's
// tweens) moves and scales UI rects too. Rotations are not applied to UI rects. An object without a
// RectTransform takes its parent's rect. Children draw over their parents and later siblings over
// earlier ones; the topmost object under a finger gets it.
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/scene/Describe.h"

namespace lt {

/// A screen canvas: scales its contents with the window.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1920, 1080};  ///< canvas units of the design (pixels of the reference screen)
    /// 0: scale with the window's width, 1: with its height, between: a blend (logarithmic, as
    /// designers expect from "match width or height").
    float matchWidthOrHeight = 0.5f;
    bool scaleWithScreenSize = true;  ///< false: one canvas unit is one window pixel
    int sortingOrder = 0;             ///< canvases with a higher order draw on top and get touches first

    /// Window pixels per canvas unit for a window of `width`×`height` pixels.
    float scaleFactor(int width, int height) const;

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Canvas>& d) {
        d.doc("A screen canvas covering the window; its child objects with RectTransforms are the on-screen UI.");
        d.field("referenceResolution", &Canvas::referenceResolution, "design resolution in canvas units ([1920, 1080])");
        d.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, "0 follows the window width, 1 its height (0.5)");
        d.field("scaleWithScreenSize", &Canvas::scaleWithScreenSize, "false: one canvas unit per window pixel (true)");
        d.field("sortingOrder", &Canvas::sortingOrder, "higher canvases draw on top and take touches first (0)");
    }
};

/// A rect inside its parent's rect. Sizes and positions are in canvas units.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};  ///< lower-left anchor as a fraction of the parent rect
    Vec2 anchorMax{0.5f, 0.5f};  ///< upper-right anchor; equal to anchorMin for a fixed-size rect
    Vec2 pivot{0.5f, 0.5f};      ///< the point of the rect that the anchored position places (fraction of its size)
    Vec2 sizeDelta{100, 100};    ///< size beyond the anchors' span (the size itself when the anchors meet)

    /// The anchored position: the Transform's localPosition (x, y).
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);

    static void describe(Describe<RectTransform>& d) {
        d.doc("Places its object's UI rect inside the parent rect; the object's position (x, y) is the anchored position.");
        d.field("anchorMin", &RectTransform::anchorMin, "lower-left anchor, fraction of the parent rect ([0.5, 0.5])");
        d.field("anchorMax", &RectTransform::anchorMax, "upper-right anchor, fraction of the parent rect ([0.5, 0.5])");
        d.field("pivot", &RectTransform::pivot, "point of the rect placed at the anchored position ([0.5, 0.5])");
        d.field("sizeDelta", &RectTransform::sizeDelta, "size beyond the anchors' span, canvas units ([100, 100])");
    }
};

/// An axis-aligned rectangle (window pixels or canvas units, y up).
struct UiRect {
    Vec2 min{0};
    Vec2 max{0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

}  // namespace lt
