#pragma once
// The bar of a loading screen: its fill grows with the background load that the screen covers (a
// level's preparation runs to nine tenths; the rest is its start). Optionally a label shows the
// share in per cent. With no load running it stays as it is.
#include "runtime/scene/Describe.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

class LoadingBar : public Component {
public:
    Ref<RectTransform> fill;  ///< level data: the bar's fill, stretched from its left edge (anchorMax.x)
    Ref<Text> label;          ///< level data: shows "Loading… 45 %" (null: no label)

    void update() override;

    static void describe(Describe<LoadingBar>& d);
};

}  // namespace lt::game
