// Triangle geometry shared by mesh renderers: positions, normals, texture coordinates and one index
// range per material slot; a skinned mesh adds four joint weights per vertex and the joints' bind
// poses. Built at load time or by code; the GL renderer uploads it on first draw.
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

// The four joints a vertex of a skinned mesh follows and how much, weights summing to 1 (Apply
// normalises them). Joint indices count into the skinned renderer's bones and the mesh's bind poses.
struct BoneWeights {
    uint16_t index[4] = {0, 0, 0, 0};
    float weight[4] = {1, 0, 0, 0};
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
    // Skinning: one entry per vertex, or empty for a rigid mesh.
    std::vector<BoneWeights> boneWeights;
    // Per joint, the inverse of its world matrix when the mesh was bound (mesh space to joint space).
    std::vector<Matrix4> bindposes;
    bool skinned() const { return !boneWeights.empty() && !bindposes.empty(); }
    // For culling a posed skin without skinning it: per joint that moves any vertex, the box of
    // those vertices in the joint's bind space (bind pose times vertex). A skinned vertex is a
    // weighted mean of its joints' carried positions, so the union of these boxes carried by the
    // posed joints holds the whole posed mesh. Filled by Apply().
    struct JointBox {
        int joint;
        Bounds box;
    };
    const std::vector<JointBox>& jointBoxes() const { return jointBoxes_; }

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
    std::vector<JointBox> jointBoxes_;
    unsigned version_ = 0;
};

}  // namespace engine
