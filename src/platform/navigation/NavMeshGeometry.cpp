#include "platform/navigation/NavMeshGeometry.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

void NavMeshGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, NavArea area) {
    int base = vertexCount();
    for (const Vector3* p : {&a, &b, &c}) {
        vertices.push_back(p->x);
        vertices.push_back(p->y);
        vertices.push_back(p->z);
    }
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
    areas.push_back(area);
}

void NavMeshGeometry::AddBox(const Matrix4& toWorld, const Vector3& center, const Vector3& size, NavArea area) {
    const Vector3 h = size * 0.5f;
    int base = vertexCount();
    for (int i = 0; i < 8; ++i) {
        Vector3 local = center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        Vector4 w = toWorld * Vector4(local, 1.f);
        vertices.insert(vertices.end(), {w.x, w.y, w.z});
    }
    // Corner i has x from bit 0, y from bit 1, z from bit 2. Recast takes the upward faces to be the
    // counter-clockwise ones seen from above, so each face is wound that way seen from outside.
    static const int faces[12][3] = {
        {2, 6, 7}, {2, 7, 3},  // top (+y)
        {0, 1, 5}, {0, 5, 4},  // bottom (-y)
        {1, 3, 7}, {1, 7, 5},  // +x
        {0, 4, 6}, {0, 6, 2},  // -x
        {4, 5, 7}, {4, 7, 6},  // +z
        {0, 2, 3}, {0, 3, 1},  // -z
    };
    // A mirroring transform turns the winding over; swap two corners so the top still faces up.
    const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.f;
    for (auto& f : faces) {
        if (mirrored) triangles.insert(triangles.end(), {base + f[0], base + f[2], base + f[1]});
        else triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
        areas.push_back(area);
    }
}

void NavMeshGeometry::Append(const std::vector<Vector3>& points, const std::vector<int>& indices, NavArea area) {
    assert(indices.size() % 3 == 0 && "triangle indices come in threes");
    const int base = vertexCount(), n = int(points.size());
    for (const Vector3& p : points) vertices.insert(vertices.end(), {p.x, p.y, p.z});
    // An index outside `points` becomes -1, which RemoveInvalidTriangles then drops and counts.
    auto global = [&](int i) { return i >= 0 && i < n ? base + i : -1; };
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        triangles.insert(triangles.end(), {global(indices[i]), global(indices[i + 1]), global(indices[i + 2])});
        areas.push_back(area);
    }
}

bool NavMeshGeometry::Bounds(Vector3& min, Vector3& max) const {
    if (vertices.empty()) return false;
    min = max = Vector3(vertices[0], vertices[1], vertices[2]);
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        Vector3 p(vertices[i], vertices[i + 1], vertices[i + 2]);
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    return true;
}

int NavMeshGeometry::RemoveInvalidTriangles() {
    const int nv = vertexCount();
    auto finite = [&](int i) {
        return std::isfinite(vertices[size_t(i) * 3]) && std::isfinite(vertices[size_t(i) * 3 + 1]) &&
               std::isfinite(vertices[size_t(i) * 3 + 2]);
    };
    size_t kept = 0;
    for (size_t t = 0; t < areas.size(); ++t) {
        const int* idx = &triangles[t * 3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) ok = ok && idx[k] >= 0 && idx[k] < nv && finite(idx[k]);
        if (!ok) continue;
        std::copy(idx, idx + 3, &triangles[kept * 3]);
        areas[kept] = areas[t];
        ++kept;
    }
    const int removed = int(areas.size() - kept);
    triangles.resize(kept * 3);
    areas.resize(kept);
    return removed;
}

}  // namespace engine
