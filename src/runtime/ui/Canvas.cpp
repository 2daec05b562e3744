#include "runtime/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Engine.h"
#include "runtime/ui/UiSystem.h"

namespace lt {

float Canvas::scaleFactor(int width, int height) const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Blend in log space so that a match of 0.5 treats a window twice as wide and half as tall as
    // the reference like the reference itself.
    const float lw = std::log2(static_cast<float>(width) / referenceResolution.x);
    const float lh = std::log2(static_cast<float>(height) / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

void Canvas::onEnable() {
    if (auto* ui = service<UiSystem>()) ui->add(*this);
}

void Canvas::onDisable() {
    if (auto* ui = service<UiSystem>()) ui->remove(*this);
}

Vec2 RectTransform::anchoredPosition() const { return Vec2(transform().localPosition()); }

void RectTransform::setAnchoredPosition(Vec2 p) {
    const Vec3 lp = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, lp.z});
}

}  // namespace lt
