// Flight of a missile: forward with random jitter every physics step, turning towards its target
// every frame, searching for a target by itself when seeking, and going off half a second before
// its LifeTime runs out.
#pragma once

#include <vector>

#include "enemies/WeaponBase.h"
#include "platform/core/Math.h"

namespace engine {
class Rigidbody;
}
class Damage;

class MoverMissile : public WeaponBase {
public:
    // Pooled copies are built ahead of a fight: room for a target search is made then, not in flight.
    MoverMissile() { tagged_.reserve(16); }
    float Damping = 3.f;                     // turning rate towards the target, per second, >= 0
    float Speed = 80.f;                      // flight speed × physics step = units per second (see FixedUpdate)
    float SpeedMax = 80.f;                   // cap of Speed
    float SpeedMult = 1.f;                   // growth of Speed per second
    engine::Vector3 Noise{20.f, 20.f, 20.f}; // largest velocity jitter per axis and physics step, >= 0
    float TargetLockDirection = 0.5f;        // least dot product between flight and target direction, -1..1
    int DistanceLock = 70;                   // units: largest distance at which a target is acquired
    int DurationLock = 40;                   // frames between two target searches, >= 0
    bool Seeker = false;                     // searches for targets by itself
    float LifeTime = 5.f;                    // seconds after which it goes off by itself, > 0.5

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;

    FIELDS_WITH_BASE(MoverMissile, WeaponBase, Damping, Speed, SpeedMax, SpeedMult, Noise, TargetLockDirection,
                     DistanceLock, DurationLock, Seeker, LifeTime)

private:
    void SearchTarget();

    float launchSpeed_ = 80.f;
    double launchTime_ = 0;
    int lockCounter_ = 0;
    engine::Rigidbody* body_ = nullptr;
    std::vector<engine::GameObject*> tagged_;  // scratch list of a tag lookup
};
