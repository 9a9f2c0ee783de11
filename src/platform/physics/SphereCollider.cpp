/*
 * Builds a Bullet sphere, or returns null with the reason in problem.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/ShapeChecks.h"

namespace engine {

void SphereCollider::SetRadius(float r) {
    radius = r;
    ShapeChanged();
}

btCollisionShape* SphereCollider::MakeShape(const Vector3& scale, std::string& problem) const {
    // Mirroring must not shrink the sphere: radius 0.5 at scale (1, -3, 2) gives 1.5.
    Vector3 s = glm::abs(scale);
    float r = radius * std::max({s.x, s.y, s.z});
    if (!PositiveNumber(r, "radius", problem) || !FiniteCentre(center, problem)) return nullptr;
    return new btSphereShape(r);
}

}  // namespace engine
