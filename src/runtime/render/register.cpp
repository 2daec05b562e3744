/*
 * Makes the render component types known to the global registry under their names, then adds the
 * render settings, unless a "render" section exists already, as after an earlier call.
 */
#include "runtime/render/register.h"

#include "runtime/render/Camera.h"
#include "runtime/render/Graphics.h"
#include "runtime/render/Light.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderTextureView.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::render {

void registerRenderTypes() {
    auto& r = TypeRegistry::global();
    r.add<Camera>("Camera");
    r.add<Light>("Light");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<RenderTextureView>("RenderTextureView");
    if (!r.section("render")) Graphics::registerSettings();
}

}  // namespace lt::render
