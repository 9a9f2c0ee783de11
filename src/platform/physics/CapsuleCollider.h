// A capsule collider: a cylinder with half-sphere ends along one local axis. Height and centre
// change at run time (crouching halves them) through SetHeight / SetCenter.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // units, > 0
    float height = 2.f;   // end to end including both half-spheres, units, > 0 (below 2 × radius it is a sphere)
    int direction = 1;    // axis in local space: 0 = X, 1 = Y, 2 = Z

    ColliderShape shapeKind() const override { return ColliderShape::Capsule; }
    void SetRadius(float r);
    void SetHeight(float h);
    void SetDirection(int axis);

    FIELDS_WITH_BASE(CapsuleCollider, Collider, radius, height, direction)

protected:
    btCollisionShape* MakeShape(const Vector3& scale, std::string& problem) const override;
};

}  // namespace engine
