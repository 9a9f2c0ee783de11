/*
 * Checks and stores a triangle mesh, then builds a Bullet triangle shape from it on demand.
 * SetMesh replaces the triangles and asks the base class for a rebuild; MakeShape copies them into
 * a heap block that the new shape reads in place. That block therefore has to outlive the shape,
 * which is why the one before it is also held.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/ShapeChecks.h"

namespace engine {

struct MeshCollider::BulletMesh {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<uint32_t> indices;
    btTriangleIndexVertexArray arrays;
};

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    std::string problem;
    // Each later check runs only while no problem is recorded, so the warning names the first one
    // found: 7 indices report the count, even if one is also out of range.
    if (indices.size() % 3 != 0) problem = "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (uint32_t i : indices)
        if (problem.empty() && i >= vertices.size())
            problem = "index " + std::to_string(i) + " is past the " + std::to_string(vertices.size()) + " vertices";
    for (const Vector3& v : vertices)
        if (problem.empty() && !Mathf::IsFinite(v)) problem = "a vertex is not finite";
    if (!problem.empty()) {
        Log::Warning("Physics: MeshCollider on \"" + gameObject().name + "\": " + problem + "; the mesh is left empty");
        vertices.clear();
        indices.clear();
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}

btCollisionShape* MeshCollider::MakeShape(const Vector3& scale, std::string& problem) const {
    if (indices_.empty()) {
        problem = "no triangles";
        return nullptr;
    }
    if (!PositiveSize(glm::abs(scale), "scale", problem) || !FiniteCentre(center, problem)) return nullptr;
    // The checks above return before this point, so a refused build leaves the stored blocks as
    // they were. A second successful build frees the block from two builds ago.
    previousMesh_ = std::move(mesh_);
    mesh_ = std::make_unique<BulletMesh>();
    BulletMesh& m = *mesh_;
    m.vertices.resize(vertices_.size() * 3);
    for (size_t i = 0; i < vertices_.size(); ++i) {
        m.vertices[3 * i] = vertices_[i].x;
        m.vertices[3 * i + 1] = vertices_[i].y;
        m.vertices[3 * i + 2] = vertices_[i].z;
    }
    m.indices = indices_;
    btIndexedMesh part;
    part.m_numTriangles = int(m.indices.size() / 3);
    // Bullet keeps these raw pointers, so both vectors must have their final size before this and
    // must not be resized afterwards.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = int(vertices_.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    m.arrays.addIndexedMesh(part, PHY_INTEGER);
    auto* shape = new btBvhTriangleMeshShape(&m.arrays, true);
    // The scale keeps its sign, so a mirrored object gets a mirrored mesh; only its magnitude was
    // checked above.
    shape->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
    return shape;
}

}  // namespace engine
