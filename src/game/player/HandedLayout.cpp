#include "game/player/HandedLayout.h"

#include "game/player/FirstPersonMobileController.h"
#include "runtime/ui/Canvas.h"

namespace lt::game {

void HandedLayout::awake() {
    m_places.clear();
    for (const Ref<GameObject>& o : mirrored) {
        GameObject* g = o.get();
        RectTransform* rt = g ? g->getComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        m_places.push_back({o, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition()});
    }
}

void HandedLayout::start() {
    m_look = scene().findObjectOfType<FirstPersonMobileController>();
    apply();
}

void HandedLayout::SetLeftHanded(bool on) {
    leftHanded = on;
    apply();
}

// Mirrored across the vertical middle of its parent: the anchors and the pivot swap ends and the
// anchored position turns to the other side, so a control 170 units in from the right edge sits
// 170 units in from the left, at the same height and size.
void HandedLayout::apply() {
    for (const Place& p : m_places) {
        GameObject* g = p.object.get();
        RectTransform* rt = g ? g->getComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        rt->anchorMin = leftHanded ? Vec2(1 - p.anchorMax.x, p.anchorMin.y) : p.anchorMin;
        rt->anchorMax = leftHanded ? Vec2(1 - p.anchorMin.x, p.anchorMax.y) : p.anchorMax;
        rt->pivot = leftHanded ? Vec2(1 - p.pivot.x, p.pivot.y) : p.pivot;
        rt->setAnchoredPosition(leftHanded ? Vec2(-p.position.x, p.position.y) : p.position);
    }
    if (auto* look = m_look.get()) look->lookOnLeft = leftHanded;
}

void HandedLayout::describe(Describe<HandedLayout>& d) {
    d.doc("the left-handed layout: the listed controls change sides and the touch look moves to the left half");
    d.field("mirrored", &HandedLayout::mirrored, "the controls that change sides, each with a RectTransform (joystick, action buttons)");
    d.field("leftHanded", &HandedLayout::leftHanded, "the controls stand mirrored and the look takes the left half (false)");
    d.op("SetLeftHanded", &HandedLayout::SetLeftHanded);
}

}  // namespace lt::game
