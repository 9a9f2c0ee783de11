// A walking character that collides with the level: moved by scripted velocity and by its Animator's
// root motion, inside each fixed step (before Bullet steps), by sweeping its capsule: up by the step
// offset, across with sliding along walls, down to the ground. Ground check, step offset, slope limit
// and jumps are its own; gravity is the world's.
//
// Needs a CapsuleCollider (direction Y) on the same object. A Rigidbody there is optional: the motor
// drives it as a kinematic body while enabled (so triggers see it and bodies thrown at it bounce off);
// without one the capsule itself is placed. Dynamic bodies in its way block it like walls. With an Animator on the object and applyRootMotion on, the motor takes the
// root motion over (OnAnimatorMove): the turn at once, the translation in the next fixed step.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class btCapsuleShape;
class btCollisionObject;

namespace engine {

class CapsuleCollider;
class Collider;
class PhysicsWorld;
class Rigidbody;

class CharacterMotor : public Component {
public:
    enum CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };

    CharacterMotor();
    ~CharacterMotor() override;

    float slopeLimit = 45.f;          // degrees, 0..90: steepest ground it walks up and stands on
    float stepOffset = 0.3f;          // units, >= 0: tallest ledge it steps onto without a jump
    float skinWidth = 0.02f;          // units, > 0: gap kept from every surface so sweeps start free
    float groundProbeDistance = 2.f;  // units, >= 0: how far below the feet groundDistance looks
    float gravityScale = 1.f;         // times the world's gravity while airborne, >= 0

    // Horizontal walking velocity in m/s (the vertical part is ignored), kept until changed.
    void SetMoveVelocity(const Vector3& v);
    Vector3 moveVelocity() const { return moveVelocity_; }
    // A one-off world displacement (units) added to the next fixed step; calls add up.
    void Move(const Vector3& displacement);
    // Leaves the ground with `upSpeed` m/s upward in the next fixed step.
    void Jump(float upSpeed);

    bool isGrounded() const { return grounded_; }
    Vector3 groundNormal() const { return groundNormal_; }  // unit; up when nothing is below
    // Units from the bottom of the capsule to the ground below (about skinWidth while standing),
    // infinity when nothing lies within groundProbeDistance.
    float groundDistance() const { return groundDistance_; }
    Collider* groundCollider() const { return groundCollider_.get(); }
    Vector3 velocity() const { return velocity_; }  // m/s the last step actually moved
    float verticalSpeed() const { return verticalSpeed_; }  // m/s, positive up
    int collisionFlags() const { return flags_; }  // CollisionFlags bits of the last step

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAnimatorMove() override;

    FIELDS(CharacterMotor, slopeLimit, stepOffset, skinWidth, groundProbeDistance, gravityScale)
    METHODS(CharacterMotor, Jump)

private:
    friend class PhysicsWorld;
    struct Hit;
    struct Shape;

    void Step(PhysicsWorld& world, float dt);  // run by the world at the start of each fixed step
    void Leave();
    bool Prepare(PhysicsWorld& world);
    bool Sweep(const Vector3& from, const Vector3& to, Hit& hit) const;
    Vector3 Depenetrate(const Vector3& centre);
    Vector3 Slide(Vector3 centre, Vector3 move, bool flattenSteep, int& flags) const;
    Vector3 SurfaceNormal(const Hit& hit, const Vector3& centre) const;
    bool OnFace(const Hit& hit) const;
    bool Walkable(const Vector3& n) const;

    PhysicsWorld* world_ = nullptr;
    int worldIndex_ = -1;
    Ref<CapsuleCollider> capsule_;
    Ref<Rigidbody> body_;
    bool bodyWasKinematic_ = false;
    std::unique_ptr<Shape> shape_;
    bool warned_ = false;

    Vector3 moveVelocity_{0.f};
    Vector3 pending_{0.f};
    float jumpSpeed_ = 0.f;
    bool jumpPending_ = false;

    bool grounded_ = false;
    Vector3 groundNormal_{0.f, 1.f, 0.f};
    float groundDistance_ = 0.f;
    Ref<Collider> groundCollider_;
    Vector3 velocity_{0.f};
    float verticalSpeed_ = 0.f;
    int flags_ = 0;
};

}  // namespace engine
