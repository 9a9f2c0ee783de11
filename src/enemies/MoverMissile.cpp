/*
 * Flies a missile and steers it towards a target. FixedUpdate sets the velocity along the current
 * forward direction, while Update turns that direction, drops targets it can no longer follow and,
 * for a Seeker, looks for new ones at intervals. The two meet only through the transform's
 * rotation. Near the end of its life the missile is set off through damage_.
 */
#include "enemies/MoverMissile.h"

#include "enemies/Damage.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

void MoverMissile::Awake() {
    WeaponBase::Awake();
    launchSpeed_ = Speed;
    body_ = GetComponent<Rigidbody>();
}

void MoverMissile::OnEnable() {
    launchTime_ = Time::time;
    lockCounter_ = 0;
    if (engine::IsPooled(gameObject())) {
        Target.reset();
        Speed = launchSpeed_;
    }
    engine::DespawnAfter(&gameObject(), LifeTime);
}

void MoverMissile::FixedUpdate() {
    if (Parked()) return;
    // The forward part is Speed per physics step (so Speed 2500 flies at 50 units per second at
    // 50 steps a second); the jitter is a velocity of its own, drawn every step.
    Vector3 v = transform().forward() * Speed * Time::fixedDeltaTime +
                Vector3(Random::Range(-Noise.x, Noise.x), Random::Range(-Noise.y, Noise.y), Random::Range(-Noise.z, Noise.z));
    if (body_) body_->SetVelocity(v);
    else Advance(v, Time::deltaTime);
    if (Speed < SpeedMax) Speed += SpeedMult * Time::fixedDeltaTime;
}

void MoverMissile::Update() {
    if (Parked()) return;
    // Goes off half a second before the despawn set in OnEnable: a LifeTime of 6 triggers at 5.5
    // seconds.
    if (Time::time >= launchTime_ + LifeTime - 0.5f) {
        // Moving the start time forward keeps the next frame from triggering again.
        launchTime_ = Time::time;
        if (damage_) {
            damage_->Active();
            return;
        }
    }
    if (GameObject* t = Target.get(); t && t->activeInHierarchy()) {
        Vector3 to = t->transform().position() - transform().position();
        Quaternion look = Quat::LookRotation(to);
        transform().SetRotation(Quat::Slerp(transform().rotation(), look, Time::deltaTime * Damping));
        // Both vectors have length 1, so the dot product is the cosine of the angle between them.
        // A limit of 0.5 drops a target more than 60 degrees off the nose.
        if (glm::dot(Vec3::Normalized(to), transform().forward()) < TargetLockDirection) Target.reset();
    } else if (Target) {
        Target.reset();
    }
    if (Seeker) {
        // Counted in frames, not seconds: with DurationLock 10, eleven updates raise the counter
        // to 11 and the twelfth searches.
        if (lockCounter_ > DurationLock) {
            if (!Target) SearchTarget();
            lockCounter_ = 0;
        } else {
            ++lockCounter_;
        }
    }
}

void MoverMissile::SearchTarget() {
    // Starts at the lock range and shrinks with each match, so the nearest candidate across all
    // tags wins; at equal distance the first found stays.
    float best = float(DistanceLock);
    GameObject* found = nullptr;
    const Vector3 here = transform().position();
    const Vector3 fwd = transform().forward();
    for (const auto& tag : TargetTag) {
        tagged_.clear();  // kept between calls: the lookup allocates nothing once it has grown
        scene().FindGameObjectsWithTag(tag, tagged_);
        for (GameObject* g : tagged_) {
            if (!g->activeInHierarchy()) continue;
            Vector3 to = g->transform().position() - here;
            float d = glm::length(to);
            if (d >= best) continue;
            if (glm::dot(Vec3::Normalized(to), fwd) < TargetLockDirection) continue;
            best = d;
            found = g;
        }
    }
    if (found) Target = found;
}
