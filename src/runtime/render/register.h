#pragma once

namespace lt::render {

/// Registers Camera, Light, MeshRenderer and the level "render" settings section.
void registerRenderTypes();

}  // namespace lt::render
