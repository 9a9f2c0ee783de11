#include "player/ThirdPersonCharacter.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputLayer.h"
#include "platform/physics/Physics.h"
#include "player/ThirdPersonUserControl.h"

using namespace engine;

namespace {
constexpr float kRayLift = 0.1f;           // the ground ray starts this far above the feet, units
constexpr float kRisingCheckDistance = 0.01f;  // ground ray while rising: no re-landing in the first moments
// Vertical speed above which the body counts as rising, m/s. A body resting on the ground after a
// landing reads about 0, or slightly above from the contact's push-out; counting that as rising
// would keep the short ray forever and the robot would never land.
constexpr float kRisingSpeed = 0.1f;
constexpr float kParameterDamping = 0.1f;  // seconds for "Forward" and "Turn" to settle
constexpr float kAimAnimationSpeed = 0.8f;
constexpr float kAimRootMotionScale = 0.7f;
}  // namespace

void ThirdPersonCharacter::Start() {
    m_Animator = GetComponent<Animator>();
    m_Rigidbody = GetComponent<Rigidbody>();
    m_Capsule = GetComponent<CapsuleCollider>();
    tpu = GetComponent<ThirdPersonUserControl>();
    audio_ = GetComponent<AudioSource>();
    if (m_Capsule) {
        m_CapsuleHeight = m_Capsule->height;
        m_CapsuleCenter = m_Capsule->center;
    }
    if (m_Rigidbody) m_Rigidbody->constraints = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void ThirdPersonCharacter::Move(Vector3 move, bool crouch, bool jump) {
    if (!Ready()) return;
    // Turn the world-space request into a local turn amount and forward amount towards it.
    if (glm::length(move) > 1.f) move = glm::normalize(move);
    move = transform().InverseTransformDirection(move);
    CheckGroundStatus();
    move = Vec3::ProjectOnPlane(move, m_GroundNormal);
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;

    ApplyExtraTurnRotation();
    if (m_IsGrounded) HandleGroundedMovement(crouch, jump);
    else HandleAirborneMovement();

    ScaleCapsuleForCrouching(crouch);
    PreventStandingInLowHeadroom();
    UpdateAnimator(move);
}

void ThirdPersonCharacter::CheckGroundStatus() {
    RaycastHit hit;
    Vector3 origin = transform().position() + Vector3(0, kRayLift, 0);
    if (Physics::Raycast(origin, Vector3(0, -1, 0), hit, m_GroundCheckDistance, Mask, QueryTriggerInteraction::Ignore)) {
        m_GroundNormal = hit.normal;
        if (!m_IsGrounded && airborneSince_ >= 0.0 && Time::time - airborneSince_ >= kLandingAirTime) PlaySound(landSound);
        airborneSince_ = -1.0;
        m_IsGrounded = true;
        m_Animator->applyRootMotion = true;
    } else {
        if (airborneSince_ < 0.0) airborneSince_ = Time::time;
        m_IsGrounded = false;
        m_GroundNormal = Vector3(0, 1, 0);
        m_Animator->applyRootMotion = false;
    }
}

void ThirdPersonCharacter::PlaySound(const std::shared_ptr<AudioClip>& clip) {
    AudioSource* s = audio_.get();
    if (clip && s && s->isActiveAndEnabled()) s->PlayOneShot(clip);
}

void ThirdPersonCharacter::ApplyExtraTurnRotation() {
    // Helps the animation turn faster; the rate grows with forward speed.
    float turnSpeed = Mathf::Lerp(m_StationaryTurnSpeed, m_MovingTurnSpeed, m_ForwardAmount);
    transform().Rotate(Vector3(0, m_TurnAmount * turnSpeed * Time::deltaTime, 0));
}

void ThirdPersonCharacter::HandleGroundedMovement(bool crouch, bool jump) {
    if (!jump || crouch) return;
    if (!m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Grounded")) return;
    Vector3 v = m_Rigidbody->velocity();
    m_Rigidbody->SetVelocity(Vector3(v.x, m_JumpPower, v.z));
    PlaySound(jumpSound);
    m_IsGrounded = false;
    m_Animator->applyRootMotion = false;
    m_GroundCheckDistance = 0.1f;
}

void ThirdPersonCharacter::HandleAirborneMovement() {
    Vector3 g = Physics::gravity();
    m_Rigidbody->AddForce(g * m_GravityMultiplier * m_Rigidbody->mass - g);
    m_GroundCheckDistance = m_Rigidbody->velocity().y > kRisingSpeed ? kRisingCheckDistance : m_OrigGroundCheckDistance;
}

bool ThirdPersonCharacter::RoomAbove() const {
    if (!m_Capsule) return true;
    float r = m_Capsule->radius * k_Half;
    Vector3 origin = m_Rigidbody->position() + Vector3(0, r, 0);
    float length = m_CapsuleHeight - r;
    RaycastHit hit;
    // The robot's own layer is left out: the cast starts inside its own capsule.
    int mask = Physics::AllLayers & ~(1 << gameObject().layer);
    return !Physics::SphereCast(origin, r, Vector3(0, 1, 0), hit, length, mask, QueryTriggerInteraction::Ignore);
}

void ThirdPersonCharacter::ScaleCapsuleForCrouching(bool crouch) {
    if (m_IsGrounded && crouch) {
        if (m_Crouching || !m_Capsule) return;
        m_Capsule->SetHeight(m_Capsule->height * k_Half);
        m_Capsule->SetCenter(m_Capsule->center * k_Half);
        m_Crouching = true;
        return;
    }
    if (!RoomAbove()) {
        m_Crouching = true;
        return;
    }
    if (m_Capsule && m_Crouching) {
        m_Capsule->SetHeight(m_CapsuleHeight);
        m_Capsule->SetCenter(m_CapsuleCenter);
    }
    m_Crouching = false;
}

void ThirdPersonCharacter::PreventStandingInLowHeadroom() {
    if (!m_Crouching && !RoomAbove()) m_Crouching = true;
}

void ThirdPersonCharacter::UpdateAnimator(const Vector3& move) {
    float dt = Time::deltaTime;
    m_Animator->SetFloat("Forward", m_ForwardAmount, kParameterDamping, dt);
    m_Animator->SetFloat("Turn", m_TurnAmount, kParameterDamping, dt);
    m_Animator->SetBool("OnGround", m_IsGrounded);
    m_Animator->SetFloat("Jump", m_IsGrounded ? 0.f : m_Rigidbody->velocity().y);

    // The leg that leads out of a jump: whichever is in front in the current run cycle.
    float runCycle = Mathf::Repeat(m_Animator->GetCurrentAnimatorStateInfo(0).normalizedTime + m_RunCycleLegOffset, 1.f);
    float jumpLeg = (runCycle < k_Half ? 1.f : -1.f) * m_ForwardAmount;
    if (m_IsGrounded) m_Animator->SetFloat("JumpLeg", jumpLeg);

    bool freeMovement = !tpu || tpu->takeHorizontalInput;
    if (m_IsGrounded && glm::length(move) > 0.f)
        m_Animator->speed = freeMovement ? m_AnimSpeedMultiplier : kAimAnimationSpeed;
    else
        m_Animator->speed = 1.f;
}

void ThirdPersonCharacter::OnAnimatorMove() {
    // Root motion drives the body only on the ground; in the air the body keeps its own flight.
    float dt = Time::deltaTime;
    if (!Ready() || !m_IsGrounded || dt <= 0.f) return;
    Vector3 v = m_Animator->deltaPosition() * m_MoveSpeedMultiplier / dt;
    if (tpu && !tpu->takeHorizontalInput) {
        // Aim mode: a pulled-back stick plays the forward walk but moves the robot backwards.
        bool forwards = LayerOf(InputLayerId::Virtual).GetAxis("Vertical") > 0.f;
        v *= forwards ? kAimRootMotionScale : -kAimRootMotionScale;
    }
    v.y = m_Rigidbody->velocity().y;
    m_Rigidbody->SetVelocity(v);
}
