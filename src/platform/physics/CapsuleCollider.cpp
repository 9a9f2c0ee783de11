/*
 * Turns radius, height, axis and scale into a Bullet capsule; the setters only store a value and
 * ask for a rebuild, so range checks happen in MakeShape, which returns null with the reason in
 * problem.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/ShapeChecks.h"

namespace engine {

void CapsuleCollider::SetRadius(float r) {
    radius = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    height = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    direction = axis;
    ShapeChanged();
}

btCollisionShape* CapsuleCollider::MakeShape(const Vector3& scale, std::string& problem) const {
    if (direction < 0 || direction > 2) {
        problem = "direction " + std::to_string(direction) + " must be 0 (X), 1 (Y) or 2 (Z)";
        return nullptr;
    }
    Vector3 s = glm::abs(scale);
    float along = s[direction];
    // The section stays round, so the larger cross scale wins: radius 0.5, height 2, direction 1
    // and scale (1, 1, 3) give r 1.5, h 2 and straight 0, a sphere.
    float across = std::max(s[(direction + 1) % 3], s[(direction + 2) % 3]);
    float r = radius * across;
    float h = height * along;
    if (!PositiveNumber(r, "radius", problem) || !PositiveNumber(h, "height", problem) || !FiniteCentre(center, problem))
        return nullptr;
    // Bullet's height is the straight part between the two half-spheres.
    float straight = std::max(0.f, h - 2.f * r);
    if (direction == 0) return new btCapsuleShapeX(r, straight);
    if (direction == 2) return new btCapsuleShapeZ(r, straight);
    return new btCapsuleShape(r, straight);
}

}  // namespace engine
