// The robot's legs: carries out a movement request through the animation state machine, takes the
// body's horizontal velocity from the animation's root motion while grounded, jumps, adds the extra
// airborne gravity and crouches. Move runs in the physics step (from ThirdPersonUserControl);
// OnAnimatorMove runs in the frame's animation phase.
#pragma once

#include <memory>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

class ThirdPersonUserControl;

class ThirdPersonCharacter : public engine::Component {
public:
    float m_MovingTurnSpeed = 360;       // degrees per second of extra turn at full forward speed, >= 0
    float m_StationaryTurnSpeed = 180;   // degrees per second of extra turn standing still, >= 0
    float m_JumpPower = 12;              // upward speed a jump gives, units per second, >= 0
    float m_GravityMultiplier = 2;       // gravity while airborne as a multiple of the world's, >= 1
    float m_RunCycleLegOffset = 0.2f;    // phase offset of the run cycle that picks a jump's leading leg, 0..1
    float m_MoveSpeedMultiplier = 1;     // scale of the root-motion speed, > 0
    float m_AnimSpeedMultiplier = 1;     // locomotion playback speed outside aim mode, > 0
    float m_GroundCheckDistance = 0.1f;  // ground ray length below the feet, units, > 0 (changed while jumping)
    int Mask = ~0;                       // layers that count as ground

    // Run-time state, public as the game's other components read it (the stomp reads m_IsGrounded).
    engine::Rigidbody* m_Rigidbody = nullptr;
    engine::Animator* m_Animator = nullptr;
    bool m_IsGrounded = true;
    float m_OrigGroundCheckDistance = 0.1f;
    float m_TurnAmount = 0;     // radians requested in the last step
    float m_ForwardAmount = 0;  // forward part of the last request, -1..1
    engine::Vector3 m_GroundNormal{0, 1, 0};
    float m_CapsuleHeight = 2;
    engine::Vector3 m_CapsuleCenter{0, 1, 0};
    engine::CapsuleCollider* m_Capsule = nullptr;
    bool m_Crouching = false;
    ThirdPersonUserControl* tpu = nullptr;

    static constexpr float k_Half = 0.5f;  // leg-choice threshold and crouch factor

    void Start() override;
    void OnAnimatorMove() override;
    // move: world-space request (longer than 1 is normalised); crouch: the crouch key is held;
    // jump: a jump was requested since the last step.
    void Move(engine::Vector3 move, bool crouch, bool jump);

    // Played on the AudioSource of this object: the take-off of a jump, and a landing after at least
    // kLandingAirTime in the air (not the small hops of uneven ground). Optional.
    std::shared_ptr<engine::AudioClip> jumpSound, landSound;
    static constexpr float kLandingAirTime = 0.25f;  // seconds

    FIELDS(ThirdPersonCharacter, m_MovingTurnSpeed, m_StationaryTurnSpeed, m_JumpPower, m_GravityMultiplier,
           m_RunCycleLegOffset, m_MoveSpeedMultiplier, m_AnimSpeedMultiplier, m_GroundCheckDistance, Mask,
           jumpSound, landSound)

private:
    void CheckGroundStatus();
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);
    engine::Ref<engine::AudioSource> audio_;
    double airborneSince_ = -1.0;  // game seconds when it left the ground; -1 on the ground or not yet known
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(bool crouch);
    void PreventStandingInLowHeadroom();
    bool RoomAbove() const;  // false when something is over the standing capsule
    void UpdateAnimator(const engine::Vector3& move);
    bool Ready() const { return m_Rigidbody && m_Animator; }
};
