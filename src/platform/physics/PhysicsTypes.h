// Small value types shared by rigid bodies, colliders and queries: force modes, body constraints,
// trigger handling of queries, ray-cast hits and the contact report of OnCollisionEnter.
#pragma once

#include <array>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How a force or torque given to a Rigidbody is applied.
enum class ForceMode {
    Force,           // N (or N·m), over the next fixed step, scaled by the inverse mass
    Acceleration,    // m/s² (or rad/s²), over the next fixed step, independent of mass
    Impulse,         // N·s, at once, scaled by the inverse mass
    VelocityChange,  // m/s (or rad/s), at once, independent of mass
};

// Per-axis freezes of a Rigidbody, as bits (combine with |).
enum RigidbodyConstraints : int {
    ConstraintsNone = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

// How a Rigidbody's transform moves between fixed steps.
enum class RigidbodyInterpolation {
    None,         // it jumps to the body's pose at each step
    Interpolate,  // between frames it shows the body between its last two steps (one step behind)
};

// How a Rigidbody looks for hits while it moves: Discrete tests each step's end pose only;
// Continuous sweeps its shape from the last pose to the new one against static geometry and stops
// it at the first hit, so fast bodies (projectiles, the car) cannot pass through thin walls.
enum class CollisionDetectionMode { Discrete, Continuous };

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

// The closest hit of a ray or sphere cast.
struct RaycastHit {
    Vector3 point{0.f};   // world position of the hit
    Vector3 normal{0.f};  // surface normal at the hit, unit length
    float distance = 0;   // along the cast from its origin, units
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    GameObject* gameObject() const;
    Transform* transform() const;
};

struct ContactPoint {
    Vector3 point{0.f};   // world position
    Vector3 normal{0.f};  // unit, pointing from the other collider towards this one
    float separation = 0; // units, negative when the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other side and the contact points of the first touch.
struct Collision {
    static constexpr int kMaxContacts = 8;

    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, null for static geometry
    GameObject* gameObject = nullptr;  // the other collider's object
    Vector3 relativeVelocity{0.f};     // m/s: this body's velocity minus the other's, before the step
    std::array<ContactPoint, kMaxContacts> contacts{};
    int contactCount = 0;

    const ContactPoint& GetContact(int i) const { return contacts[i]; }
    Transform& transform() const;
};

}  // namespace engine

ENUM_NAMES(engine::ForceMode, Force, Acceleration, Impulse, VelocityChange)
ENUM_NAMES(engine::QueryTriggerInteraction, Ignore, Collide)
ENUM_NAMES(engine::RigidbodyInterpolation, None, Interpolate)
ENUM_NAMES(engine::CollisionDetectionMode, Discrete, Continuous)
