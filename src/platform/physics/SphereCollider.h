// A sphere collider around the object's centre; the radius scales with the largest axis of the object.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // units, > 0

    ColliderShape shapeKind() const override { return ColliderShape::Sphere; }
    void SetRadius(float r);

    FIELDS_WITH_BASE(SphereCollider, Collider, radius)

protected:
    btCollisionShape* MakeShape(const Vector3& scale, std::string& problem) const override;
};

}  // namespace engine
