// Base of the collider shapes. A collider joins its scene's physics world in OnEnable and leaves it
// in OnDisable / OnDestroy (pairs it was in report OnTriggerExit at once); shapes move with the
// object's transform, pushed to the world before each fixed step.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;   // reports OnTriggerEnter / OnTriggerExit instead of colliding
    Vector3 center{0.f};      // shape centre in the object's local space, units

    virtual ColliderShape shapeKind() const = 0;
    // The body this collider moves with: a Rigidbody on its object or the nearest one above it.
    Rigidbody* attachedRigidbody() const;
    // Object pose with the centre applied: where the shape sits in the world (scale not included).
    Vector3 worldCenter() const;
    Quaternion worldRotation() const;
    // World-space bounding box of the shape as the physics world holds it; false when the
    // collider is not in a world (disabled, inactive, or refused for a bad size).
    bool GetWorldBounds(Vector3& min, Vector3& max) const;
    bool inWorld() const { return world_ != nullptr && shape_ != nullptr; }

    void SetTrigger(bool trigger);
    void SetCenter(const Vector3& c);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnSceneLeaving() override { OnDisable(); }  // a scene move: out of the old scene's world
    void OnSceneEntered() override { OnEnable(); }   // and into the new scene's

    FIELDS(Collider, isTrigger, center)

protected:
    // Builds the Bullet shape for the object's scale, or returns null and names the problem.
    virtual btCollisionShape* MakeShape(const Vector3& scale, std::string& problem) const = 0;
    // A size changed at run time: rebuild the shape where the collider sits.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;

    PhysicsWorld* world_ = nullptr;        // the world it is registered with, null when out
    uint32_t id_ = 0;                      // world-unique, orders pairs deterministically
    int worldIndex_ = -1;                  // position in the world's collider list
    int watchIndex_ = -1;                  // position in the world's static or follower list
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own object when not part of a body's compound
    Rigidbody* compoundOf_ = nullptr;      // the body whose compound shape holds this collider
    Rigidbody* attached_ = nullptr;        // cached attachedRigidbody while in a world
    unsigned long long seenVersion_ = ~0ull;
    Vector3 seenScale_{1.f};
    int seenLayer_ = -1;
    bool warnedPose_ = false;
    bool appliedTrigger_ = false;
    Vector3 appliedCenter_{0.f};
};

}  // namespace engine
