/*
 * Stores the line's points and works out where they lie in the world. WorldBounds goes through
 * WorldPosition, and that through GetPosition, whose answer for a bad index is the origin.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/GameObject.h"

namespace engine {

void LineRenderer::Awake() {
    if (materialAsset && shared_.empty()) SetSharedMaterial(materialAsset);
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index >= 0 && size_t(index) < positions.size()) positions[size_t(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && size_t(index) < positions.size() ? positions[size_t(index)] : Vector3(0);
}

Vector3 LineRenderer::WorldPosition(int index) const {
    Vector3 p = GetPosition(index);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

bool LineRenderer::WorldBounds(Bounds& out) const {
    if (positions.size() < 2) return false;
    out = {WorldPosition(0), Vector3(0)};
    for (int i = 1; i < positionCount(); ++i) out.Encapsulate(WorldPosition(i));
    // Half the wider end goes on every axis, as the strip may face any way: widths 0.1 and 0.3 add
    // 0.15.
    out.extents += Vector3(std::max(startWidth, endWidth) * 0.5f);
    return true;
}

}  // namespace engine
