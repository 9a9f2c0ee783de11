#include "platform/render/Mesh.h"

#include <cmath>
#include <limits>

namespace engine {

Bounds Bounds::Transformed(const Matrix4& m) const {
    // Arvo's method: the world extents are the local extents through the absolute rotation-scale.
    Bounds out;
    out.center = Vector3(m * Vector4(center, 1.f));
    for (int row = 0; row < 3; ++row) {
        float e = 0.f;
        for (int col = 0; col < 3; ++col) e += std::fabs(m[col][row]) * extents[col];
        out.extents[row] = e;
    }
    return out;
}

void Bounds::Encapsulate(const Vector3& p) {
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Mesh::Apply() {
    if (vertices.empty()) {
        bounds_ = {};
    } else {
        Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const Vector3& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_.center = (lo + hi) * 0.5f;
        bounds_.extents = (hi - lo) * 0.5f;
    }
    if (normals.size() != vertices.size()) RecalculateNormals();
    if (!uv.empty() && uv.size() != vertices.size()) uv.resize(vertices.size(), Vector2(0));
    if (subMeshes.empty()) subMeshes.push_back({0, uint32_t(indices.size())});
    ++version_;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        float len = glm::length(n);
        n = len > 0.f ? n / len : Vector3(0, 1, 0);
    }
}

}  // namespace engine
