#pragma once
// RenderTextureView: shows a render texture on its object's mesh (a monitor, a see-through screen).
// Level data names the texture with the same descriptor as the camera that draws into it, which makes
// them one texture:
//   {"type": "Camera", "targetTexture": {"width": 512, "height": 288}}          on the security camera
//   {"type": "RenderTextureView", "texture": {"width": 512, "height": 288}}     on the monitor
#include <memory>

#include "runtime/core/Component.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/scene/Describe.h"

namespace lt {

class RenderTextureView : public Component {
public:
    std::shared_ptr<RenderTexture> texture;  ///< shown as the "_MainTex" of this object's MeshRenderer

    static void describe(Describe<RenderTextureView>& d);
    void start() override;
};

}  // namespace lt
