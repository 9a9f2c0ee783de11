// Registers the render module with the engine at start-up: component types, the asset loaders of
// models, meshes, materials, textures and sprites, and the `screenshot` script command.
#pragma once

namespace engine {

void RegisterRenderTypes();

}  // namespace engine
