// Triangle geometry shared by mesh renderers: positions, normals, texture coordinates and one index
// range per material slot. Built at load time or by code; the GL renderer uploads it on first draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

// Axis-aligned box by centre and half size (world units).
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // The box that holds this one after `m` (a local-to-world matrix).
    Bounds Transformed(const Matrix4& m) const;
    void Encapsulate(const Vector3& p);
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // one per vertex, or empty (flat normals are made on upload)
    std::vector<Vector2> uv;       // one per vertex, or empty
    std::vector<uint32_t> indices; // triangles, three per face
    // One index range per material slot, in slot order.
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    std::vector<SubMesh> subMeshes;

    const Bounds& bounds() const { return bounds_; }
    int subMeshCount() const { return int(subMeshes.size()); }
    // Call after changing the geometry: recomputes the bounds, fills missing normals and sub-meshes,
    // and marks the GPU copy stale.
    void Apply();
    void RecalculateNormals();
    // Bumped by Apply(); the GL renderer re-uploads when it differs from its copy's.
    unsigned version() const { return version_; }

private:
    Bounds bounds_;
    unsigned version_ = 0;
};

}  // namespace engine
