// The dino form's driver: every fixed step it reads the movement axes, checks the ground with one
// short ray and turns the body; when the animation moves (root motion), the body takes the
// animation's horizontal speed. Buttons and animation events call Run, Jump, Attack and the hit window.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

class ZebraController : public engine::Component {
public:
    float m_GroundCheckDistance = 0.1f;  // length of the downward ground ray, units, > 0
    int Mask = ~0;                       // layers that count as ground
    bool m_IsGrounded = true;            // result of the last ground check
    float speedforward = 1.f;            // multiplier on the animation's root motion, >= 0
    float speedTurn = 10.f;              // rad/s of turning at full sideways deflection
    float rotationSpeed = 90.f;          // degrees per second of direct turning while standing
    engine::Ref<engine::GameObject> attackCollider;  // live only during the attack's hit window
    std::shared_ptr<engine::AudioClip> roarSound;     // roared on this object's AudioSource as it attacks; optional

    void Start() override;
    void FixedUpdate() override;
    void OnAnimatorMove() override;

    void Move(float x, float y);  // x: forward axis -1..1, y: sideways axis -1..1
    void CheckGroundStatus();
    void Run();
    void StopRun();
    void Jump();
    void Attack();
    void DoAttack();
    void StopAttack();

    FIELDS(ZebraController, m_GroundCheckDistance, Mask, m_IsGrounded, speedforward, speedTurn, rotationSpeed,
           attackCollider, roarSound)
    METHODS(ZebraController, Run, StopRun, Jump, Attack, DoAttack, StopAttack)

private:
    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::AudioSource> audio_;
};
