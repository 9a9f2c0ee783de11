/*
 * Each Update works in one of two states. Without a target it rests or idles and searches, and the
 * target found is first acted on in the next Update. With one it turns, tests whether it faces the
 * target and fires through the weapon controller, using the health components cached in Start to
 * stop a dead enemy from shooting.
 */
#include "enemies/AILook.h"

#include "enemies/EnemyHealthManager.h"
#include "enemies/WeaponController.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

using namespace engine;

void AILook::Start() {
    weapon = GetComponent<WeaponController>();
    default_rot = transform().localRotation();
    anim_ = GetComponent<Animator>();
    ownHealth_ = GetComponent<EnemyHealthManager>();
    rootHealth_ = transform().root()->gameObject().GetComponent<EnemyHealthManager>();
}

// A reused object may be placed with another rotation, so the rest pose is taken again.
void AILook::OnReuse() { default_rot = transform().localRotation(); }

// An object without a health component counts as alive.
bool AILook::Dead(EnemyHealthManager* h) const { return h && h->dead; }

void AILook::Rest() {
    // Covers a share of the remaining angle each frame: at 60 frames per second, 3 / 60 = 5%.
    transform().SetLocalRotation(Quat::Slerp(transform().localRotation(), default_rot, Time::deltaTime * kTurnRate));
}

void AILook::TurnTowards(const Vector3& point) {
    Vector3 to = point - transform().position();
    // Closer than 0.0001 units there is no usable direction to look along.
    if (glm::dot(to, to) < 1e-8f) return;
    transform().SetRotation(Quat::Slerp(transform().rotation(), Quat::LookRotation(to), Time::deltaTime * kTurnRate));
}

void AILook::Search() {
    // The limit shrinks with each candidate and carries over between tags, so the nearest object
    // wins whatever the order of the tags.
    float best = Distance;
    const Vector3 here = transform().position();
    for (const auto& tag : TargetTag) {
        tagged_.clear();  // kept between calls: the lookup allocates nothing once it has grown
        scene().FindGameObjectsWithTag(tag, tagged_);
        for (GameObject* g : tagged_) {
            if (!g->activeInHierarchy()) continue;
            float d = Vec3::Distance(g->transform().position(), here);
            if (d < best) {
                target = g;
                best = d;
                if (weapon) indexWeapon = Random::Range(0, int(weapon->WeaponLists.size()));
                timeAIattack = float(Time::time);
            }
        }
    }
}

void AILook::Update() {
    GameObject* t = target.get();
    // A target that was switched off rather than destroyed still resolves, so it has to be dropped
    // here.
    if (t && !t->activeInHierarchy()) {
        target.reset();
        t = nullptr;
    }
    if (!t) {
        if (player) Rest();
        if ((EnemyObject || EnemyMultiple) && anim_) {
            anim_->SetBool("Idle", true);
            anim_->SetBool("Shoot", false);
        }
        Search();
        return;
    }
    const Vector3 targetPos = t->transform().position();
    if (!player) {
        TurnTowards(targetPos);
    } else {
        Camera* cam = Camera::main();
        // Without a main camera the point is set to -1 on each axis, which fails the test below
        // and sends the aimer to its rest pose.
        Vector3 vp = cam ? cam->WorldToViewportPoint(targetPos) : Vector3(-1.f);
        if (vp.x > 0 && vp.x < 1.5f && vp.y > 0 && vp.y < 1.5f && vp.z > 0) TurnTowards(targetPos);
        else Rest();
    }
    if (EnemyObject && anim_) {
        anim_->SetBool("Shoot", true);
        anim_->SetBool("Idle", false);
    }
    Vector3 dir = Vec3::Normalized(targetPos - transform().position());
    // A dot above 0.9 means within about 26 degrees of straight ahead.
    if (glm::dot(dir, transform().forward()) > kFacingDot) {
        // The first flag set decides, so a car's gun asks the root's health even if another flag
        // is also on.
        if (EnemyCar) {
            if (weapon && !Dead(rootHealth_)) weapon->LaunchWeapon(indexWeapon);
        } else if (EnemyObject) {
            if (weapon && !Dead(ownHealth_)) weapon->LaunchWeapon(indexWeapon);
        } else if (EnemyMultiple) {
            if (weapon && !Dead(ownHealth_)) weapon->LaunchBullets();
        }
    }
    // Dropping a target that is still valid lets the next search pick one that has come nearer.
    if (Time::time > timeAIattack + kRetargetSeconds) target.reset();
}
