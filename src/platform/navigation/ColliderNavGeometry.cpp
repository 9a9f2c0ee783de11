/*
 * Reads the colliders on one source object and adds their shapes to the nav-mesh input, tagged
 * with the source's area. The kind is found by casting, and a collider of none of the four kinds
 * adds nothing.
 */
#include "platform/navigation/ColliderNavGeometry.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

void AppendColliderGeometry(const NavMeshSource& source, NavMeshGeometry& out) {
    std::vector<Collider*> colliders;
    source.gameObject().GetComponents(colliders);
    const Matrix4& toWorld = source.transform().localToWorldMatrix();
    for (Collider* c : colliders) {
        if (!c->enabled() || c->isTrigger) continue;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            out.AddBox(toWorld, box->center, glm::max(box->size, Vector3(0.f)), source.area);
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            const auto& local = mesh->vertices();
            std::vector<Vector3> world;
            world.reserve(local.size());
            // The centre is added before the matrix is applied, so the offset turns and scales
            // with the object.
            for (const Vector3& v : local) world.emplace_back(toWorld * Vector4(v + mesh->center, 1.f));
            const std::vector<int> indices(mesh->indices().begin(), mesh->indices().end());
            out.Append(world, indices, source.area);
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            // The sphere's radius scales with the largest axis; undo the axes' own scales so the
            // box stays a cube around the scaled sphere.
            const Vector3 scale = source.transform().lossyScale();
            const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
            // With scale (2, 1, 1) and radius 0.5, s is 2 and the edges are (1, 2, 2), which the
            // matrix makes a cube of side 2. The 1e-6 floor prevents a division by zero on a
            // flattened axis.
            const Vector3 edge = Vector3(2.f * sphere->radius * s) / glm::max(glm::abs(scale), Vector3(1e-6f));
            out.AddBox(toWorld, sphere->center, edge, source.area);
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
            Vector3 edge(2.f * capsule->radius);
            const int axis = std::clamp(capsule->direction, 0, 2);
            // The height spans the round ends too, so it counts as at least the diameter: radius
            // 0.5 and height 0.4 give 1.
            edge[axis] = std::max(capsule->height, 2.f * capsule->radius);
            out.AddBox(toWorld, capsule->center, edge, source.area);
        }
    }
}

}  // namespace engine
