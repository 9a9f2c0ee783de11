// State behaviour of every basic-attack state (Melee1 ... SwordSpecial): on entry it switches the
// attack's hit box on and arms it with the attack's damage; on exit it switches it off. Runs in the
// animation phase, when the robot's animator enters or leaves the state.
#pragma once

#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/Object.h"

class PlayerController;
class HitBoxDamage;

class AttackBehaviour : public engine::StateMachineBehaviour {
public:
    int EnemyLayer = 10;        // copied from the controller when created
    float DamageAmount = 0.f;   // health points of this state's hit, from its record on first entry
    int HitBoxNumber = 0;       // index into the controller's hit-box lists
    int animationIndex = 0;     // index of this state's record in the controller's basic attacks
    engine::Ref<PlayerController> Controller;
    engine::Ref<HitBoxDamage> Damage;  // empty until the first entry

    void Awake(engine::Animator& animator) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;

    FIELDS(AttackBehaviour)

private:
    bool resolved_ = false;  // the first entry has looked the record and hit box up
};
