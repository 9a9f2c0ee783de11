/*
 * Drives a bullet each physics step, through its Rigidbody when it has one and through Advance
 * otherwise.
 */
#include "enemies/MoverBullet.h"

#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

void MoverBullet::Awake() {
    WeaponBase::Awake();
    launchSpeed_ = Speed;
    body_ = GetComponent<Rigidbody>();
}

void MoverBullet::OnEnable() {
    // Speed grows in flight, so a reused bullet would otherwise start at the speed its last flight
    // ended with.
    Speed = launchSpeed_;
    engine::DespawnAfter(&gameObject(), float(Lifetime));
}

void MoverBullet::FixedUpdate() {
    if (Parked()) return;
    if (body_) {
        if (!RigidbodyProjectile) {
            body_->SetVelocity(transform().forward() * Speed);
        } else {
            Vector3 v = body_->velocity();
            // A velocity near zero has no usable direction, so the bullet then keeps its rotation.
            if (glm::dot(v, v) > 1e-8f) transform().SetRotation(Quat::LookRotation(v));
        }
    } else {
        Advance(transform().forward() * Speed, Time::deltaTime);
    }
    if (Speed < SpeedMax) Speed += SpeedMult * Time::fixedDeltaTime;
}
