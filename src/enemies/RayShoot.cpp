/*
 * Start and OnEnable share the firing: OnEnable leaves the shot to Start while actived is false
 * and fires by itself once it is true, so the first enabling does not shoot twice. ShootRay casts
 * the ray and passes a struck object to RouteDamage, which sends the damage as a message.
 */
#include "enemies/RayShoot.h"

#include <vector>

#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "player/HealthManager.h"

using namespace engine;

void RayShoot::Start() {
    ShootRay();
    actived = true;
}

void RayShoot::OnEnable() {
    if (engine::IsHandedOut(gameObject())) {
        engine::DespawnAfter(&gameObject(), LifeTime);
        if (actived) ShootRay();
    }
}

void RayShoot::ShootRay() {
    // A shot with its own collider must not strike the one who fired it.
    if (Collider* own = GetComponent<Collider>(); own && Owner) {
        // The search starts at the owner's root and includes inactive children, so every collider
        // of the shooter's hierarchy is spared, not just the firing part's.
        std::vector<Collider*> ownerColliders =
            Owner->transform().root()->gameObject().GetComponentsInChildren<Collider>(true);
        for (Collider* c : ownerColliders) Physics::IgnoreCollision(*own, *c);
    }
    const Vector3 origin = transform().position();
    const Vector3 forward = transform().forward();
    RaycastHit hit;
    bool struck = Physics::Raycast(origin, forward, hit, float(Range), Physics::DefaultRaycastLayers,
                                   QueryTriggerInteraction::Ignore);
    // On a miss the end point is computed: from (0, 1, 0) along (0, 0, 1) with Range 10000 it is
    // (0, 1, 10000), and the explosion spawns there too.
    AimPoint = struck ? hit.point : origin + forward * float(Range);
    GameObject* explosion = Explosion ? TemplatePools::Spawn(Explosion, AimPoint, transform().rotation()) : nullptr;
    if (struck && hit.collider) RouteDamage(hit.collider->gameObject());
    if (explosion) {
        explosion->transform().SetRotation(Quat::LookRotation(forward));
        if (auto* d = explosion->GetComponent<DamageBase>()) d->TargetTag = TargetTag;
    }
    if (LineRenderer* line = Trail.get()) {
        // Both ends are written below, so the line needs at least two points first.
        if (line->positionCount() < 2) line->SetPositionCount(2);
        line->SetPosition(0, origin);
        line->SetPosition(1, AimPoint);
    }
    // Pooled copies already have their return booked in OnEnable.
    if (!engine::IsPooled(gameObject())) engine::Destroy(&gameObject(), LifeTime);
}

void RayShoot::RouteDamage(GameObject& h) {
    const Value amount(Damage);
    // Enemy is tested first, so a shot with both flags set counts as an enemy's; with neither set
    // it hurts nothing.
    if (Enemy) {
        // Shots are aimed at the walking forms; the car (tagged "PlayerCar") shrugs them off.
        if (!h.CompareTag("Player") || ShooterFallen()) return;
        if (auto* hm = h.GetComponent<HealthManager>(); hm && !hm->robot && !hm->Car)
            if (auto* anim = h.GetComponentInChildren<Animator>()) anim->SetTrigger("Hit");
        h.SendMessage("ApplyDamage", amount);
    } else if (Player) {
        if (h.CompareTag("Enemy")) {
            if (auto* anim = h.GetComponentInChildren<Animator>()) anim->SetTrigger("Hit");
            h.SendMessage("ReceiveDamage", amount);
        } else if (h.CompareTag("EnemyCar")) {
            h.SendMessage("ReceiveDamage", amount);
        }
    }
}
