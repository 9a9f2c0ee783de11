/*
 * Gives one basic-attack state its hit box and damage. The first entry that succeeds turns the
 * state into a record index, then the record's Type into a hit-box index, and keeps the result;
 * later entries skip the lookup and only arm the box again through ArmHitBox. Exit undoes the
 * arming with the index stored by the last entry.
 */
#include "player/AttackBehaviour.h"

#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "player/AnimatorBehaviourSpecial.h"
#include "player/HitBoxDamage.h"
#include "player/PlayerController.h"

void AttackBehaviour::Awake(engine::Animator& animator) {
    Controller = FindAttackController(animator);
    if (Controller) EnemyLayer = Controller->EnemyLayer;
}

void AttackBehaviour::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& state, int) {
    PlayerController* c = Controller.get();
    if (!c) return;
    if (!resolved_) {
        const auto& records = c->BaseAttackAnimationOverrideController;
        if (records.empty()) {
            engine::Log::Error("AttackBehaviour in state \"" + std::string(state.name()) +
                               "\": the robot has no basic-attack records");
            return;
        }
        animationIndex = c->GiveIndex(state);
        const auto& record = records[size_t(animationIndex)];
        HitBoxNumber = c->GiveIndex(record.Type);
        if (HitBoxNumber >= int(c->HitBoxDamageCache.size())) {
            engine::Log::Error("AttackBehaviour in state \"" + std::string(state.name()) + "\": the robot has no hit boxes");
            return;
        }
        Damage = c->HitBoxDamageCache[size_t(HitBoxNumber)];
        // Copied once, so a later change to the record does not reach a state that has already
        // resolved.
        DamageAmount = record.Damage;
        resolved_ = true;
    }
    HitBoxNumber = ArmHitBox(*c, Damage.get(), HitBoxNumber, EnemyLayer);
    // Written at every entry, because another attack state whose record has the same Type can
    // share this box and leave its own amount in it.
    if (HitBoxDamage* d = Damage.get()) d->DamageAmount = DamageAmount;
}

void AttackBehaviour::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    PlayerController* c = Controller.get();
    // Until the lookup succeeds, HitBoxNumber may still be its default 0, which would switch off a
    // box this state never armed.
    if (!c || !resolved_) return;
    if (HitBoxNumber < int(c->HitBox.size()))
        if (engine::Collider* box = c->HitBox[size_t(HitBoxNumber)]) box->SetEnabled(false);
    if (HitBoxDamage* d = Damage.get()) d->Attack = false;
}
