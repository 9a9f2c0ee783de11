// Draws a mesh with one material per sub-mesh. Objects that never move are batched by the render
// service (instanced by mesh and material); nothing here runs per frame.
#pragma once

#include "platform/core/FieldIO.h"
#include "platform/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    // Authored slots; copied into the renderer's shared materials when it wakes.
    std::vector<std::shared_ptr<Material>> materialAssets;

    void Awake() override;
    bool WorldBounds(Bounds& out) const override;
    RendererKind kind() const override { return RendererKind::Mesh; }

    FIELDS(MeshRenderer, mesh, materialAssets, castShadows, receiveShadows)
};

}  // namespace engine
