/*
 * Switches the special attack's hit box on at state entry and its collider off at exit, and holds
 * the lookup helpers that the basic-attack behaviour also calls. Awake finds the controller, the
 * first successful entry resolves the hit box from the chosen special's record, and later entries
 * only find that same box again, since its index can shift. Exit uses the index that the last
 * entry stored.
 */
#include "player/AnimatorBehaviourSpecial.h"

#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "player/HitBoxDamage.h"
#include "player/PlayerController.h"

PlayerController* FindAttackController(engine::Animator& animator) {
    if (auto* own = animator.gameObject().GetComponent<PlayerController>()) return own;
    return engine::FindObjectOfType<PlayerController>(false);
}

int FollowHitBox(const PlayerController& c, const HitBoxDamage* box, int cached) {
    const auto& list = c.HitBoxDamageCache;
    // A null box, or one still standing at its cached index, needs no search. If the cached index
    // is 1 and the box now stands at 3, the loop below returns 3; a box that is gone from the list
    // keeps the old index.
    if (!box || (cached >= 0 && cached < int(list.size()) && list[size_t(cached)] == box)) return cached;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == box) return int(i);
    return cached;
}

int ArmHitBox(PlayerController& c, HitBoxDamage* box, int cached, int enemyLayer) {
    const int number = FollowHitBox(c, box, cached);
    // The index was looked up in HitBoxDamageCache, so it is checked against HitBox's own size
    // before it is used there.
    if (number >= 0 && number < int(c.HitBox.size()))
        if (engine::Collider* collider = c.HitBox[size_t(number)]) collider->SetEnabled(true);
    if (box) {
        box->Attack = true;
        box->LayerNumber = enemyLayer;
    }
    return number;
}

void AnimatorBehaviourSpecial::Awake(engine::Animator& animator) {
    Controller = FindAttackController(animator);
    if (Controller) EnemyLayer = Controller->EnemyLayer;
}

void AnimatorBehaviourSpecial::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
    // The special plays once, whatever else this entry finds.
    if (animator.HasParameter("SpecialBase")) animator.SetInteger("SpecialBase", 0);
    PlayerController* c = Controller.get();
    if (!c) return;
    if (!resolved_) {
        // Special numbers count from 1: number 2 reads record 1, while 0 gives -1 and is refused.
        // Failing here leaves resolved_ false, so the next entry tries the lookup again.
        const int k = c->chacheIndexforSpecial - 1;
        if (k < 0 || k >= int(c->SpecialAnimationOverrideController.size())) {
            engine::Log::Error("AnimatorBehaviourSpecial in state \"" + std::string(state.name()) +
                               "\": no special attack number " + std::to_string(c->chacheIndexforSpecial));
            return;
        }
        HitBoxNumber = c->GiveIndex(c->SpecialAnimationOverrideController[size_t(k)].Type);
        if (HitBoxNumber >= int(c->HitBoxDamageCache.size())) {
            engine::Log::Error("AnimatorBehaviourSpecial in state \"" + std::string(state.name()) +
                               "\": the robot has no hit boxes");
            return;
        }
        Damage = c->HitBoxDamageCache[size_t(HitBoxNumber)];
        resolved_ = true;
    }
    HitBoxNumber = ArmHitBox(*c, Damage.get(), HitBoxNumber, EnemyLayer);
    if (HitBoxDamage* d = Damage.get()) d->IsSpecial = true;
}

void AnimatorBehaviourSpecial::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    PlayerController* c = Controller.get();
    if (!c) return;
    // This stands before the resolved_ check so that the listeners are dropped even when no entry
    // ever found a hit box.
    c->RemoveAllListenerForSpecial();
    if (!resolved_) return;
    if (HitBoxDamage* d = Damage.get()) d->IsSpecial = false;
    if (HitBoxNumber < int(c->HitBox.size()))
        if (engine::Collider* box = c->HitBox[size_t(HitBoxNumber)]) box->SetEnabled(false);
}
