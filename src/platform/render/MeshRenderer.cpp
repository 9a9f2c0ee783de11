/*
 * Passes the authored materials to the base renderer on waking, unless some are set already, and
 * derives world bounds from the mesh's box.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"

namespace engine {

void MeshRenderer::Awake() {
    if (!materialAssets.empty() && shared_.empty()) SetSharedMaterials(materialAssets);
}

bool MeshRenderer::WorldBounds(Bounds& out) const {
    if (!mesh || mesh->vertices.empty()) return false;
    out = mesh->bounds().Transformed(transform().localToWorldMatrix());
    return true;
}

}  // namespace engine
