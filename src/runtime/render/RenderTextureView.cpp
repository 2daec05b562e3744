/*
 * Puts the render texture on the MeshRenderer of the same object at start, through material(), so
 * that other objects sharing the material keep their own picture; without a renderer or a texture
 * nothing happens.
 */
#include "runtime/render/RenderTextureView.h"

#include "runtime/core/GameObject.h"
#include "runtime/render/MeshRenderer.h"

namespace lt {

void RenderTextureView::describe(Describe<RenderTextureView>& d) {
    d.doc("shows a render texture on this object's MeshRenderer");
    d.field("texture", &RenderTextureView::texture,
            "the render texture, written as the drawing camera's targetTexture is ({\"width\", \"height\", \"depth\"})");
}

void RenderTextureView::start() {
    if (auto* renderer = gameObject().getComponent<MeshRenderer>(); renderer && texture)
        renderer->material().setTexture("_MainTex", texture);
}

}  // namespace lt
