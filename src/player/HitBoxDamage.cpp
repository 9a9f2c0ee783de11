#include "player/HitBoxDamage.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "player/PlayerController.h"

using namespace engine;

void HitBoxDamage::Awake() { Control = gameObject().GetComponentInParent<PlayerController>(); }

void HitBoxDamage::OnTriggerEnter(Collider& other) {
    GameObject& struck = other.gameObject();
    if (struck.layer != LayerNumber || !Attack) return;
    if (!Control) return;
    Control->Target = &struck;
    Attack = false;  // one armed swing deals at most one hit
    if (IsSpecial) TriggerEnter.Invoke();
    else if (auto* a = struck.GetComponent<Animator>()) a->SetTrigger("Hit");
    Control->GiveDamage(DamageAmount);
}
