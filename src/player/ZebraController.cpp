/*
 * Moves an animated form with the virtual stick. The physics step casts the ground ray, passes the
 * forward input to the animator and sets the turn rate; OnAnimatorMove then turns the animation's
 * root motion into horizontal velocity, relying on the grounded flag from the latest step. The
 * action methods only set animator parameters, play the roar or switch the attack collider.
 */
#include "player/ZebraController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputLayer.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace {
const Vector3 kUp(0.f, 1.f, 0.f);
constexpr float kRayLift = 0.1f;  // units above the feet the ground ray starts
}  // namespace

void ZebraController::Start() {
    body_ = GetComponent<Rigidbody>();
    animator_ = GetComponent<Animator>();
    audio_ = GetComponent<AudioSource>();
}

void ZebraController::FixedUpdate() {
    const InputLayer& virt = LayerOf(InputLayerId::Virtual);
    const float h = virt.GetAxis("Horizontal");
    const float v = virt.GetAxis("Vertical");
    Move(v, h);
    if (v == 0.f) {
        const float turn = LayerOf(InputLayerId::Touch).GetAxis("Horizontal");
        transform().Rotate(kUp, rotationSpeed * turn * Time::deltaTime, /*inWorldSpace=*/true);
    }
}

// x is the forward input and y the turn, so FixedUpdate passes the vertical axis first.
void ZebraController::Move(float x, float y) {
    CheckGroundStatus();
    if (Animator* a = animator_.get()) a->SetFloat("Forward", x);
    // Replaces the whole angular velocity, so a centred stick stops the turn at once and no spin
    // about other axes remains.
    if (Rigidbody* b = body_.get()) b->SetAngularVelocity(kUp * y * speedTurn);
}

void ZebraController::CheckGroundStatus() {
    const Vector3 from = transform().position() + kUp * kRayLift;
    // The lift uses up part of the ray: a distance of 0.3 reaches only 0.2 below the feet, and one
    // of 0.1 or less never gets beneath them.
    m_IsGrounded = Physics::Raycast(from, -kUp, m_GroundCheckDistance, Mask, QueryTriggerInteraction::Ignore);
    if (Animator* a = animator_.get()) a->applyRootMotion = m_IsGrounded;
}

void ZebraController::OnAnimatorMove() {
    const float dt = Time::deltaTime;
    // Also keeps the division by dt below from running on a zero time step.
    if (!m_IsGrounded || !(dt > 0.f)) {
        Log::Info("In Air");
        return;
    }
    Rigidbody* b = body_.get();
    if (!b) return;
    const Animator* a = animator_.get();
    // Displacement over time gives speed: 0.05 units in 0.02 s at speedforward 1 is 2.5 units per
    // second.
    const Vector3 v = a ? a->deltaPosition() * speedforward / dt : Vector3(0.f);
    // The vertical part is kept so that gravity goes on acting.
    b->SetVelocity(Vector3(v.x, b->velocity().y, v.z));
}

void ZebraController::Run() {
    if (Animator* a = animator_.get()) a->SetBool("StartRun", true);
}
void ZebraController::StopRun() {
    if (Animator* a = animator_.get()) a->SetBool("StartRun", false);
}
void ZebraController::Jump() {
    if (Animator* a = animator_.get()) a->SetTrigger("Jump");
}
void ZebraController::Attack() {
    if (Animator* a = animator_.get()) a->SetTrigger("Attack");
    if (AudioSource* s = audio_.get(); s && roarSound && s->isActiveAndEnabled()) s->PlayOneShot(roarSound);
}
// Attack does not enable the collider; once enabled here it stays on until StopAttack is called.
void ZebraController::DoAttack() {
    if (attackCollider) attackCollider->SetActive(true);
}
void ZebraController::StopAttack() {
    if (attackCollider) attackCollider->SetActive(false);
}
