/*
 * Polls the SceneManager each update and copies the load's progress into the fill's right anchor
 * and the label.
 */
#include "game/menu/LoadingBar.h"

#include <cmath>
#include <string>

#include "runtime/scene/SceneManager.h"

namespace lt::game {

void LoadingBar::update() {
    const auto* scenes = service<SceneManager>();
    // A missing SceneManager counts as no load: -1 leaves bar and label untouched.
    const float progress = scenes ? scenes->loadingProgress() : -1;
    if (progress < 0) return;
    // With a left anchor of 0.2, progress 0.5 gives 0.2 + 0.8 * 0.5 = 0.6.
    if (fill) fill->anchorMax.x = fill->anchorMin.x + (1 - fill->anchorMin.x) * progress;
    if (label) label->text = "Loading… " + std::to_string(static_cast<int>(std::lround(progress * 100))) + " %";
}

void LoadingBar::describe(Describe<LoadingBar>& d) {
    d.doc("a loading screen's bar: the fill follows the background load's progress");
    d.field("fill", &LoadingBar::fill, "the fill; its right anchor moves from its left one to 1 (null)");
    d.field("label", &LoadingBar::label, "shows the progress in per cent (null)");
}

}  // namespace lt::game
