// A box collider: an oriented box around the object's centre, scaled with the object.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 size{1.f, 1.f, 1.f};  // full edge lengths in local space, units, each > 0

    ColliderShape shapeKind() const override { return ColliderShape::Box; }
    void SetSize(const Vector3& s);

    FIELDS_WITH_BASE(BoxCollider, Collider, size)

protected:
    btCollisionShape* MakeShape(const Vector3& scale, std::string& problem) const override;
};

}  // namespace engine
