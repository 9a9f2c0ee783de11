// PlayerController: the attack clip overrides, hit-box lookups and damage hand-over.
#include "platform/core/GameObject.h"
#include "player/HitBoxDamage.h"
#include "player/PlayerController.h"

using namespace engine;

void PlayerController::OverrideAnimationSpecial() {
    Animator* a = overrideController.get() ? overrideController.get() : anime;
    if (!a) return;
    for (const AnimationOverride& r : SpecialAnimationOverrideController)
        a->SetOverride(std::string(EnumName(r.ClipName)), r.Clip);
}

void PlayerController::OverrideAnimation() {
    Animator* a = overrideController.get() ? overrideController.get() : anime;
    if (!a) return;
    for (const AnimationOverrideBaseAttack& r : BaseAttackAnimationOverrideController)
        a->SetOverride(std::string(EnumName(r.ClipName)), r.Clip);
}

int PlayerController::GiveIndex(ColliderType type) const {
    for (size_t i = 0; i < HitBoxDamageCache.size(); ++i)
        if (HitBoxDamageCache[i] && HitBoxDamageCache[i]->Type == type) return int(i);
    return 0;
}

int PlayerController::GiveIndex(const AnimatorStateInfo& info) const {
    for (size_t i = 0; i < BaseAttackAnimationOverrideController.size(); ++i)
        if (info.IsName(EnumName(BaseAttackAnimationOverrideController[i].ClipName))) return int(i);
    return 0;
}

void PlayerController::GiveDamage(float Damage) {
    if (GameObject* t = Target.get()) t->SendMessage("ReceiveDamage", Damage);
}

void PlayerController::SpecialDamage(float) {}

void PlayerController::Hit() {}
