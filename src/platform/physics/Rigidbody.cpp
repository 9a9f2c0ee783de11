/*
 * Turns component calls into Bullet calls while body_ exists, and otherwise falls back on the
 * pending velocities or the transform. Enabling adds the component to its scene's PhysicsWorld;
 * disabling or destroying takes it out. The velocity setters act on body_ at once and wake it,
 * whereas MovePosition and MoveRotation only record one shared target pose. Non-finite velocities
 * and poses are logged and dropped before they are stored or reach Bullet.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeChecks.h"

namespace engine {

// Constructor and destructor are defined here because the unique_ptr members need the complete
// Bullet types, which the header only forward declares.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() { scene().GetService<PhysicsWorld>().AddBody(*this); }
void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}
void Rigidbody::OnDestroy() {
    if (world_) world_->RemoveBody(*this);
}

namespace {
bool Finite(const Vector3& v, const char* what, const Rigidbody& rb) {
    if (Mathf::IsFinite(v)) return true;
    Log::Warning("Physics: Rigidbody on \"" + rb.gameObject().name + "\": " + what + " " + FormatVector(v) +
                 " is not finite; ignored");
    return false;
}
}  // namespace

Vector3 Rigidbody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : pendingVelocity_; }
Vector3 Rigidbody::angularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : pendingAngularVelocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!Finite(v, "velocity", *this)) return;
    if (!body_) {
        pendingVelocity_ = v;
        return;
    }
    // Tested after the pending branch, so a velocity set while out of a world is kept even for a
    // kinematic body.
    if (isKinematic) return;
    // Bullet's setter does not apply the linear factor itself; without it a frozen axis would gain
    // speed.
    body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
    body_->activate(true);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!Finite(w, "angular velocity", *this)) return;
    if (!body_) {
        pendingAngularVelocity_ = w;
        return;
    }
    if (isKinematic) return;
    body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
    body_->activate(true);
}

Vector3 Rigidbody::position() const { return body_ ? FromBt(body_->getWorldTransform().getOrigin()) : transform().position(); }
Quaternion Rigidbody::rotation() const {
    return body_ ? FromBt(body_->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    // Unlike a velocity, a force given while there is no body is dropped, not stored.
    if (!body_ || isKinematic || !Finite(f, "force", *this)) return;
    btVector3 v = ToBt(f);
    switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(v); break;
    // Bullet multiplies the force by the inverse mass again: at 2 kg, an acceleration of 3 becomes
    // force 6 and yields 3.
    case ForceMode::Acceleration: body_->applyCentralForce(v / body_->getInvMass()); break;  // the mass in effect
    case ForceMode::Impulse: body_->applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + v * body_->getLinearFactor()); break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!body_ || isKinematic || !Finite(t, "torque", *this)) return;
    btVector3 v = ToBt(t);
    switch (mode) {
    case ForceMode::Force: body_->applyTorque(v); break;
    // Summed apart from Bullet's torque, which would be scaled by the body's inertia.
    case ForceMode::Acceleration: angularAcceleration_ += t; break;
    case ForceMode::Impulse: body_->applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange:
        body_->setAngularVelocity(body_->getAngularVelocity() + v * body_->getAngularFactor());
        break;
    }
    body_->activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(explosionForce) || !std::isfinite(explosionRadius) || !std::isfinite(upwardsModifier) ||
        !Mathf::IsFinite(explosionPosition)) {
        Log::Warning("Physics: Rigidbody on \"" + gameObject().name + "\": explosion with non-finite values; ignored");
        return;
    }
    Vector3 p = position();
    float distance = Vec3::Distance(p, explosionPosition);
    if (explosionRadius > 0.f && distance > explosionRadius) return;
    // Distance is measured to the real centre, not the lowered one. With radius 10, distance 4 and
    // force 500, the falloff is 0.6 and the push 300.
    float falloff = explosionRadius > 0.f ? 1.f - distance / explosionRadius : 1.f;
    // Pushed away from a point below the centre, so the push always has an upward part.
    Vector3 from = explosionPosition - Vector3(0.f, upwardsModifier, 0.f);
    Vector3 dir = p - from;
    // A body right at the push origin has no direction, and normalizing a zero vector gives NaN,
    // so it goes straight up.
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vector3(0.f, 1.f, 0.f);
    AddForce(dir * (explosionForce * falloff), mode);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!Finite(p, "position", *this)) return;
    if (!body_) {
        transform().SetPosition(p);
        return;
    }
    // Fills in the half of the target not given here, unless an earlier MoveRotation already set
    // it.
    if (!hasMoveTarget_) moveTargetRotation_ = rotation();
    moveTargetPosition_ = p;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    // A NaN or infinity in one component carries into the sum; opposite infinities add up to NaN.
    if (!std::isfinite(q.x + q.y + q.z + q.w)) {
        Log::Warning("Physics: Rigidbody on \"" + gameObject().name + "\": rotation is not finite; ignored");
        return;
    }
    if (!body_) {
        transform().SetRotation(q);
        return;
    }
    if (!hasMoveTarget_) moveTargetPosition_ = position();
    moveTargetRotation_ = glm::normalize(q);
    hasMoveTarget_ = true;
}

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

// Kinematic bodies and those without a Bullet body report awake.
bool Rigidbody::IsSleeping() const { return body_ && !isKinematic && !body_->isActive(); }

}  // namespace engine
