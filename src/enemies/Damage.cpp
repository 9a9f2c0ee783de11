/*
 * Contacts reach Active through Strike and the fuse reaches it through Update. Active deals any
 * area damage, spawns the effect and hands the object back, once per enabling: spent_ blocks
 * repeats until OnEnable clears it and restarts the fuse.
 */
#include "enemies/Damage.h"

#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

void Damage::Awake() { overlap_.reserve(64); }

void Damage::OnEnable() {
    timetemp = Time::time;
    spent_ = false;
}

void Damage::Update() {
    if (engine::IsParked(gameObject())) return;
    // With no fuse set, a contact shot waits for its strike; with HitedActive false, a TimeActive
    // of 0 goes off at the first Update.
    if (HitedActive && TimeActive <= 0.f) return;
    if (Time::time >= timetemp + TimeActive) Active();
}

void Damage::OnTriggerEnter(Collider& other) { Strike(other); }

bool Damage::Strike(Collider& other) {
    if (spent_ || !HitedActive) return false;
    if (engine::IsParked(gameObject())) return false;
    GameObject& struck = other.gameObject();
    // Invisible volumes (blast triggers, pickups) are not something a shot strikes.
    if (other.isTrigger) return false;
    // The shooter's own colliders: the shot leaves the muzzle through them.
    if (GameObject* owner = Owner.get(); owner && &struck.transform().root()->gameObject() == &owner->transform().root()->gameObject())
        return false;
    if (!DoDamageCheck(struck)) return false;
    if (struck.tag() == gameObject().tag()) return false;
    // An explosive shot skips the direct hit, as the area damage in Active covers the objects
    // around it.
    if (!Explosive) NormalDamage(struck);
    Active();
    return true;
}

void Damage::NormalDamage(GameObject& struck) { SendDamageByTag(struck); }

void Damage::ExplosionDamage() {
    const Vector3 centre = transform().position();
    Physics::OverlapSphereNonAlloc(centre, ExplosionRadius, overlap_, Physics::AllLayers,
                                   QueryTriggerInteraction::Ignore);
    for (Collider* c : overlap_) {
        // Damage dealt earlier in this loop may have marked a later collider for destruction.
        if (!c || c->destroyRequested()) continue;
        GameObject& g = c->gameObject();
        if (!DoDamageCheck(g)) continue;
        if (!SendDamageByTag(g)) continue;
        if (Rigidbody* rb = c->attachedRigidbody())
            rb->AddExplosionForce(ExplosionForce, centre, ExplosionRadius, 3.f);
    }
}

void Damage::Active() {
    if (spent_) return;
    // Set before any damage is sent, so a call back into Active during the blast does nothing.
    spent_ = true;
    if (Explosive) ExplosionDamage();
    if (Effect) TemplatePools::Spawn(Effect, transform().position(), transform().rotation());
    // Comes last because the blast and the effect still read this object's transform.
    engine::Despawn(&gameObject());
}
