// The neutral input of a nav-mesh build: world-space triangles, each with the area it belongs to.
// Filled by the geometry providers when a scene's nav-mesh is built (scene load or first query).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

// Kinds of navigation area. A bit per area makes an area mask (1 << area); -1 means every area.
// NotWalkable carves its footprint out of the mesh (buildings, water), whatever lies under it.
enum class NavArea : uint8_t { Walkable = 0, NotWalkable = 1, Road = 2 };
inline constexpr int kNavAreaCount = 3;
inline constexpr int kAllAreas = -1;

struct NavMeshGeometry {
    std::vector<float> vertices;   // x, y, z per vertex, world units
    std::vector<int> triangles;    // three vertex indices per triangle
    std::vector<NavArea> areas;    // one per triangle

    int vertexCount() const { return int(vertices.size() / 3); }
    int triangleCount() const { return int(areas.size()); }
    bool empty() const { return areas.empty(); }

    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, NavArea area);
    // The box `size` centred on `center` in the local space of `toWorld` (12 triangles, faces outward).
    void AddBox(const Matrix4& toWorld, const Vector3& center, const Vector3& size, NavArea area);
    // Appends another mesh's triangles, already in world space; `indices` count from 0 in `points`.
    void Append(const std::vector<Vector3>& points, const std::vector<int>& indices, NavArea area);

    // World bounds of every vertex; false when there are none.
    bool Bounds(Vector3& min, Vector3& max) const;

    // Drops triangles whose indices leave the vertex list or whose corners are not finite (what a
    // provider may hand over from bad content); returns how many went.
    int RemoveInvalidTriangles();
};

}  // namespace engine

ENUM_NAMES(engine::NavArea, Walkable, NotWalkable, Road)
