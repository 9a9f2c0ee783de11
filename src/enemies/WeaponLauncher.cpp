#include "enemies/WeaponLauncher.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/SceneTemplate.h"

#include "enemies/DamageBase.h"
#include "enemies/EnemyHealthManager.h"
#include "enemies/MoverBullet.h"
#include "enemies/MoverMissile.h"
#include "enemies/RayShoot.h"
#include "enemies/TimedRelease.h"
#include "enemies/WeaponBase.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

using namespace engine;

void WeaponLauncher::Start() {
    if (!Owner) Owner = &transform().root()->gameObject();
    audio_ = GetComponent<AudioSource>();
    if (!audio_) {
        audio_ = gameObject().AddComponent<AudioSource>();
        audio_->playOnAwake = false;
        // A gun is heard from where it fires: far-off enemies are faint and come from their side.
        audio_->spatialBlend = 1.f;
        audio_->minDistance = kShotMinDistance;
        audio_->maxDistance = kShotMaxDistance;
    }
    if (Missile) {
        Missile->Compile();
        const auto& objects = Missile->prototype().objects();
        if (!objects.empty()) projectileTag_ = objects[0]->tag();
    }
    PrewarmPools();
}

void WeaponLauncher::OnReuse() {
    // Fields are back as authored; the owner falls back to the root as at the first start.
    if (!Owner) Owner = &transform().root()->gameObject();
    spin_ = Vector3(0.f);
    shotsFired_ = 0;
    target.reset();  // no lock-on left over from the last life
    AimObject.reset();
    AimPoint = Vector3(0.f);
}

namespace {
// Seconds a copy of `tpl` stays out once handed out, read from the part of its root that sends it
// back (a bullet's or missile's flight, a ray's trail, an effect's release); 0 when none says.
float StayOf(const SceneTemplate& tpl) {
    const auto& objects = tpl.prototype().objects();
    if (objects.empty()) return 0.f;
    const GameObject& root = *objects[0];
    if (auto* m = root.GetComponent<MoverBullet>()) return float(m->Lifetime);
    if (auto* m = root.GetComponent<MoverMissile>()) return m->LifeTime;
    if (auto* r = root.GetComponent<RayShoot>()) return r->LifeTime;
    if (auto* r = root.GetComponent<TimedRelease>()) return r->LifeTime;
    return 0.f;
}
}  // namespace

int WeaponLauncher::CopiesOut(const SceneTemplate& tpl) const {
    // One copy per shot for as long as it stays, plus one for a shot fired as the oldest leaves;
    // at most a magazine's worth (kPrewarmShots), which is also the count for copies of unknown stay.
    const float stay = StayOf(tpl);
    const int cap = std::min(AmmoMax, kPrewarmShots);
    if (stay <= 0.f) return cap;
    return std::min(cap, int(std::ceil(stay / std::max(FireRate, 0.01f))) + 1);
}

void WeaponLauncher::PrewarmPools() {
    // Sleeping copies for the shots this launcher can have in the air at once, their impacts, flashes
    // and casings, so that its bursts build no objects. Each launcher adds its own share, as each
    // fires on its own; a share is what its fire rate can keep out, not a magazine's worth, because
    // pools keep their copies until the scene goes.
    const int barrels = std::max(NumBullet, 1);
    const int flashes = std::min(kPrewarmShots, int(std::ceil(MuzzleLifeTime / std::max(FireRate, 0.01f))));
    if (Missile) {
        TemplatePools::Prewarm(Missile, CopiesOut(*Missile) * barrels);
        const auto& objects = Missile->prototype().objects();
        if (!objects.empty())
            if (auto* damage = objects[0]->GetComponentInChildren<DamageBase>(true); damage && damage->Effect)
                TemplatePools::Prewarm(damage->Effect, CopiesOut(*damage->Effect) * barrels);
    }
    if (Muzzle) TemplatePools::Prewarm(Muzzle, flashes);
    if (Shell) TemplatePools::Prewarm(Shell, std::min(AmmoMax, kPrewarmShots) * barrels);
}

bool WeaponLauncher::OwnerDead() {
    // A dead enemy's guns stay silent, whatever asks them to fire (aimer, animation event, binding).
    if (!ownerLooked_ && Owner) {
        ownerLooked_ = true;
        ownerHealth_ = Owner->GetComponentInChildren<EnemyHealthManager>(true);
    }
    EnemyHealthManager* h = ownerHealth_.get();
    return h && h->dead;
}

void WeaponLauncher::Shoot() {
    if (InfinityAmmo) Ammo = 1;
    else if (Ammo < 1) return;
    const float now = float(Time::time);
    if (now <= nextFireTime + FireRate) return;
    if (OwnerDead()) return;
    nextFireTime = now;
    spin_ = TorqueSpeedAxis;
    --Ammo;
    ++shotsFired_;

    Vector3 position = transform().position();
    Quaternion rotation = transform().rotation();
    Transform* flashParent = &transform();
    if (!MissileOuter.empty()) {
        if (Transform* outer = MissileOuter[size_t(currentOuter) % MissileOuter.size()].get()) {
            position = outer->position();
            rotation = outer->rotation();
        }
        currentOuter = (currentOuter + 1) % int(MissileOuter.size());
        if (Transform* next = MissileOuter[size_t(currentOuter)].get()) flashParent = next;
    }
    if (Muzzle) {
        if (GameObject* flash = TemplatePools::Spawn(Muzzle, position, rotation, MuzzleLifeTime))
            flash->transform().SetParent(flashParent, true);
    }
    if (Missile) {
        for (int i = 0; i < NumBullet; ++i) {
            Vector3 spread(Random::Range(-Spread, Spread), Random::Range(-Spread, Spread), Random::Range(-Spread, Spread));
            FireProjectile(position, transform().forward() + spread / 100.f);
        }
    }
    if (Shell) {
        Transform* exit = &transform();
        if (!ShellOuter.empty())
            if (Transform* s = ShellOuter[size_t(currentOuter) % ShellOuter.size()].get()) exit = s;
        if (GameObject* shell = TemplatePools::Spawn(Shell, exit->position(), Random::rotation(), ShellLifeTime))
            if (auto* rb = shell->GetComponent<Rigidbody>()) rb->AddForce(exit->forward() * float(ShellOutForce));
    }
    if (!SoundGun.empty() && audio_) {
        const auto& clip = SoundGun[size_t(Random::Range(0, int(SoundGun.size())))];
        if (clip) audio_->PlayOneShot(clip);
    }
    nextFireTime += FireRate;
}

void WeaponLauncher::FireProjectile(const Vector3& position, const Vector3& direction) {
    GameObject* shot = TemplatePools::Take(Missile, position, Quat::LookRotation(direction));
    if (!shot) return;
    // Armed before it wakes: a ray shot fires as it is enabled. A pooled shot usually carries the same
    // tag lists already; they are copied only when they differ.
    auto arm = [this](std::vector<std::string>& targets, std::vector<std::string>& ignored) {
        if (targets != TargetTag) targets = TargetTag;
        if (ignored != IgnoreTag) ignored = IgnoreTag;
    };
    if (auto* d = shot->GetComponent<DamageBase>()) {
        d->Owner = Owner;
        d->SetShooterHealth(ownerHealth_.get());
        arm(d->TargetTag, d->IgnoreTag);
    }
    if (auto* w = shot->GetComponent<WeaponBase>()) {
        w->Owner = Owner;
        w->Target = target;
        arm(w->TargetTag, w->IgnoreTag);
    }
    TemplatePools::Wake(shot);
    if (RigidbodyProjectile) {
        if (auto* rb = shot->GetComponent<Rigidbody>()) {
            Rigidbody* ownerBody = Owner ? Owner->GetComponent<Rigidbody>() : nullptr;
            rb->SetVelocity(ownerBody ? ownerBody->velocity() : Vector3(0.f));
            rb->AddForce(Vec3::Normalized(direction) * ForceShoot);
        }
    }
}

void WeaponLauncher::FixedUpdate() {
    // The aiming ray only feeds the lock-on; a launcher that never locks on skips its cost.
    if (!OnActive || !Seeker) return;
    Vector3 origin = transform().position(), dir = transform().forward();
    if (OnScreenAiming) {
        if (Camera* cam = Camera::main()) {
            Ray r = cam->ViewportPointToRay(Vector3(0.5f, 0.5f, 0.f));
            origin = r.origin;
            dir = r.direction;
        }
    }
    RaycastHit hit;
    if (Physics::Raycast(origin, dir, hit, float(MaxAimRange)) && hit.collider &&
        hit.collider->gameObject().tag() != projectileTag_) {
        AimPoint = hit.point;
        AimObject = &hit.collider->gameObject();
    } else {
        AimPoint = origin + dir * float(MaxAimRange);
        AimObject.reset();
    }
}

void WeaponLauncher::Update() {
    if (!OnActive) return;
    const float dt = Time::deltaTime;
    if (Transform* t = TorqueObject.get()) {
        t->Rotate(spin_ * dt);
        spin_ = Vec3::Lerp(spin_, Vector3(0.f), dt);
    }
    if (Seeker) LockOn();
    if (GameObject* t = target.get()) {
        Vector3 to = t->transform().position() - transform().position();
        if (glm::length(to) > DistanceLock || glm::dot(Vec3::Normalized(to), transform().forward()) <= AimDirection) Unlock();
    }
    Reload();
}

void WeaponLauncher::LockOn() {
    const float now = float(Time::time);
    const Vector3 here = transform().position(), fwd = transform().forward();
    for (const auto& tag : TargetTag) {
        auto& tagged = tagged_;  // kept between calls: the lookup allocates nothing once it has grown
        tagged.clear();
        scene().FindGameObjectsWithTag(tag, tagged);
        if (tagged.empty()) continue;
        if (GameObject* aimed = AimObject.get(); aimed && aimed->CompareTag(tag)) {
            if (Vec3::Distance(aimed->transform().position(), here) < DistanceLock && now > timetolockcount + TimeToLock)
                target = aimed;
            continue;
        }
        float best = INFINITY;
        for (GameObject* g : tagged) {
            if (!g->activeInHierarchy()) continue;
            Vector3 to = g->transform().position() - here;
            float d = glm::length(to);
            if (glm::dot(Vec3::Normalized(to), fwd) < AimDirection || d >= best || d >= DistanceLock) continue;
            best = d;
            if (now > timetolockcount + TimeToLock) target = g;
        }
    }
}

void WeaponLauncher::Unlock() {
    timetolockcount = float(Time::time);
    target.reset();
}

void WeaponLauncher::Reload() {
    const float now = float(Time::time);
    if (!Reloading && Ammo < 1 && !InfinityAmmo) {
        Unlock();
        Reloading = true;
        reloadTimeTemp = now;
        if (SoundReloading && audio_) audio_->PlayOneShot(SoundReloading);
    }
    if (Reloading) {
        ReloadingProcess = (ReloadTime + reloadTimeTemp - now) / ReloadTime;
        if (now >= reloadTimeTemp + ReloadTime) {
            Reloading = false;
            if (SoundReloaded && audio_) audio_->PlayOneShot(SoundReloaded);
            Ammo = AmmoMax;
        }
    }
}
