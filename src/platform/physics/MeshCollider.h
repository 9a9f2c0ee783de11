// A triangle-mesh collider for static level geometry, from triangles that code or a loaded model
// provides. It never joins a body's compound shape: on a moving object it follows the transform.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace engine {

class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    ColliderShape shapeKind() const override { return ColliderShape::Mesh; }
    // Local-space vertices and three indices per triangle. Indices out of range, a count that is not a
    // multiple of three or non-finite vertices are refused with a warning; the collider is then empty.
    void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

    FIELDS_WITH_BASE(MeshCollider, Collider)

protected:
    btCollisionShape* MakeShape(const Vector3& scale, std::string& problem) const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
    // The triangles as Bullet reads them in place. The last shape's copy is kept until the next
    // rebuild, since the world may still hold that shape while the new one is made.
    struct BulletMesh;
    mutable std::unique_ptr<BulletMesh> mesh_, previousMesh_;
};

}  // namespace engine
