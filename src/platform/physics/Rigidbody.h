// A rigid body: the object moves under gravity, forces and contacts. Its shape is the union of the
// solid (non-trigger, non-mesh) colliders on its own object. Game code's changes to the transform
// teleport the body before the next fixed step; a dynamic body's pose is written back after each step.
// Fields may be written directly; the world picks the change up before the next step.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class PhysicsWorld;
class Collider;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.f;          // kg, > 0
    float drag = 0.f;          // linear damping, 1/s, >= 0 (velocity shrinks by the factor 1 / (1 + drag × dt))
    float angularDrag = 0.05f; // angular damping, 1/s, >= 0
    bool useGravity = true;
    bool isKinematic = false;  // moved only by game code (transform or MovePosition), pushes dynamic bodies
    int constraints = ConstraintsNone;  // RigidbodyConstraints bits
    // Interpolate for bodies the camera follows or that move fast on screen: the physics steps at
    // 50 Hz, the screen at 60 and more, and without it the object visibly stutters.
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    Vector3 velocity() const;         // m/s
    Vector3 angularVelocity() const;  // rad/s, world axes
    void SetVelocity(const Vector3& v);
    void SetAngularVelocity(const Vector3& w);
    Vector3 position() const;  // the body's pose in the world (the transform's after a step)
    Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition` lowered by `upwardsModifier` (so bodies are thrown upward),
    // falling off linearly from full `explosionForce` at the centre to nothing at `explosionRadius`
    // (units, 0 = no falloff); bodies farther than the radius are untouched.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.f, ForceMode mode = ForceMode::Force);
    // Kinematic bodies: move to the pose by the next step, pushing what is in the way (a transform
    // change teleports instead). Dynamic bodies: teleport.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);
    void WakeUp();
    bool IsSleeping() const;
    bool inWorld() const { return world_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnSceneLeaving() override { OnDisable(); }  // a scene move: out of the old scene's world
    void OnSceneEntered() override { OnEnable(); }   // and into the new scene's

    FIELDS(Rigidbody, mass, drag, angularDrag, useGravity, isKinematic, constraints, interpolation,
           collisionDetectionMode)

private:
    friend class PhysicsWorld;
    friend class VehicleController;

    PhysicsWorld* world_ = nullptr;
    int worldIndex_ = -1;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> parts_;  // compound children in order: child index i is parts_[i]
    // What the Bullet body was last given, to notice direct field writes.
    float appliedMass_ = -1.f, appliedDrag_ = -1.f, appliedAngularDrag_ = -1.f;
    bool appliedKinematic_ = false, appliedGravity_ = true;
    int appliedConstraints_ = -1;
    int seenLayer_ = -1;
    unsigned long long seenVersion_ = ~0ull;
    bool warnedPose_ = false;
    bool hasMoveTarget_ = false;
    Vector3 moveTargetPosition_{0.f};
    Quaternion moveTargetRotation_{1, 0, 0, 0};
    Vector3 pendingVelocity_{0.f}, pendingAngularVelocity_{0.f};  // set while out of a world
    Vector3 angularAcceleration_{0.f};  // rad/s² to apply over the next step
    Vector3 velocityBeforeStep_{0.f};
    // Interpolation: the body's pose before and after the last step, and the transform version
    // of the last in-between pose written (game code moving the transform changes it).
    Vector3 previousPosition_{0.f}, currentPosition_{0.f};
    Quaternion previousRotation_{1, 0, 0, 0}, currentRotation_{1, 0, 0, 0};
    Vector3 shownPosition_{0.f};
    unsigned long long shownVersion_ = ~0ull;
    bool stepped_ = false;  // both poses hold a step
    bool appliedContinuous_ = false;
};

}  // namespace engine
