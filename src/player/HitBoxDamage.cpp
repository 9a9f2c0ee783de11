#include "player/HitBoxDamage.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"

void HitBoxDamage::Awake() { Control = gameObject().GetComponentInParent<PlayerController>(); }

void HitBoxDamage::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& struck = other.gameObject();
    if (struck.layer != LayerNumber || !Attack) return;
    // A hit box made before its robot's controller (built in code rather than loaded) finds it now.
    if (!Control) Control = gameObject().GetComponentInParent<PlayerController>();
    PlayerController* control = Control;
    if (control) control->Target = &struck;
    // One armed swing deals at most one hit, even when it sweeps through several enemies.
    Attack = false;
    if (IsSpecial) {
        TriggerEnter.Invoke();
    } else if (auto* anim = struck.GetComponent<engine::Animator>(); anim && anim->HasParameter("Hit")) {
        // An enemy without an animator (or without a "Hit" reaction) still takes the damage below.
        anim->SetTrigger("Hit");
    }
    if (ImpactSound) ImpactSound->Play();
    if (control) control->GiveDamage(DamageAmount);
}
