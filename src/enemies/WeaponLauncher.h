// One gun or rocket launcher of a weapon controller: Shoot creates the muzzle flash, the projectiles
// or ray shots (from the weapon pool), the shell casings and the shot sound. While it is the selected
// launcher it spins its barrel, locks on to targets when seeking and reloads in Update, and casts
// its aiming ray every physics step when something uses it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Math.h"
#include "platform/core/SceneTemplate.h"

#include "platform/audio/AudioClip.h"

namespace engine {
class AudioSource;
}
class EnemyHealthManager;

class WeaponLauncher : public engine::Component {
public:
    engine::Ref<engine::GameObject> Owner;            // the firing object; its root when left empty
    std::vector<std::string> TargetTag{"Enemy"};      // handed to the projectiles
    std::vector<std::string> IgnoreTag;               // handed to the projectiles
    bool RigidbodyProjectile = false;                 // projectiles are pushed by force
    engine::Vector3 TorqueSpeedAxis{0.f};             // spin given to TorqueObject on each shot, degrees per second per axis
    engine::Ref<engine::Transform> TorqueObject;      // a rotating part of the weapon (a barrel)
    bool OnActive = false;                            // the selected launcher of its controller
    bool OnScreenAiming = false;                      // aim through the middle of the screen rather than along the barrel
    bool ShowCrosshair = false;                       // handed over by the controller
    std::vector<engine::Ref<engine::Transform>> MissileOuter;  // muzzle points used in turn
    std::shared_ptr<engine::SceneTemplate> Missile;   // the projectile or ray shot
    float FireRate = 0.1f;                            // seconds; consecutive shots are more than twice this apart
    float Spread = 1.f;                               // random deviation, hundredths of the forward direction, >= 0
    float ForceShoot = 8000.f;                        // push given to force-driven projectiles
    int NumBullet = 1;                                // projectiles per shot, >= 0
    int Ammo = 10;                                    // shots left
    int AmmoMax = 10;                                 // magazine size, >= 1
    bool InfinityAmmo = false;                        // never runs out
    float ReloadTime = 1.f;                           // seconds, > 0
    int MaxAimRange = 10000;                          // units: length of the aiming ray
    float DistanceLock = 200.f;                       // units: longest lock-on distance
    float TimeToLock = 2.f;                           // seconds a target waits after the last unlock
    float AimDirection = 0.8f;                        // least dot product between barrel and a lockable target, -1..1
    bool Seeker = false;                              // locks on by itself
    std::shared_ptr<engine::SceneTemplate> Shell;     // ejected casing
    float ShellLifeTime = 4.f;                        // seconds
    std::vector<engine::Ref<engine::Transform>> ShellOuter;  // casing exits
    int ShellOutForce = 300;                          // push given to a casing
    std::shared_ptr<engine::SceneTemplate> Muzzle;    // muzzle flash
    float MuzzleLifeTime = 2.f;                       // seconds
    std::vector<std::shared_ptr<engine::AudioClip>> SoundGun;  // one drawn per shot
    std::shared_ptr<engine::AudioClip> SoundReloading, SoundReloaded;
    float nextFireTime = 0.f;                         // game time of the last shot
    float timetolockcount = 0.f;                      // game time of the last unlock
    float reloadTimeTemp = 0.f;                       // game time the reload began
    engine::Ref<engine::GameObject> target;           // locked-on target, handed to missiles
    bool Reloading = false;
    float ReloadingProcess = 0.f;                     // remaining share of the reload, 1 down to 0
    engine::Vector3 AimPoint{0.f};
    engine::Ref<engine::GameObject> AimObject;
    int currentOuter = 0;                             // next muzzle point

    // Fall-off of the shots' sound when the launcher brings its own source, metres.
    static constexpr float kShotMinDistance = 6.f;
    static constexpr float kShotMaxDistance = 90.f;

    void Start() override;
    void OnReuse() override;
    void FixedUpdate() override;
    void Update() override;
    void Shoot();

    int shotsFired() const { return shotsFired_; }

    FIELDS(WeaponLauncher, Owner, TargetTag, IgnoreTag, RigidbodyProjectile, TorqueSpeedAxis, TorqueObject, OnActive,
           OnScreenAiming, ShowCrosshair, MissileOuter, Missile, FireRate, Spread, ForceShoot, NumBullet, Ammo, AmmoMax,
           InfinityAmmo, ReloadTime, MaxAimRange, DistanceLock, TimeToLock, AimDirection, Seeker, Shell, ShellLifeTime,
           ShellOuter, ShellOutForce, Muzzle, MuzzleLifeTime, SoundGun, SoundReloading, SoundReloaded, nextFireTime,
           timetolockcount, reloadTimeTemp, Reloading, ReloadingProcess, currentOuter)
    METHODS(WeaponLauncher, Shoot)

private:
    void LockOn();
    void Unlock();
    void Reload();
    bool OwnerDead();
    void FireProjectile(const engine::Vector3& position, const engine::Vector3& direction);

    engine::Vector3 spin_{0.f};               // current barrel spin, degrees per second per axis
    engine::AudioSource* audio_ = nullptr;
    std::string projectileTag_;               // the tag the projectile template carries
    engine::Ref<EnemyHealthManager> ownerHealth_;
    bool ownerLooked_ = false;
    static constexpr int kPrewarmShots = 8;  // most shots of one launcher prepared ahead
    void PrewarmPools();
    // Copies of `tpl` (a shot or an impact) this launcher can keep out at once, from how long one stays.
    int CopiesOut(const engine::SceneTemplate& tpl) const;
    int shotsFired_ = 0;
    std::vector<engine::GameObject*> tagged_;  // scratch list of a tag lookup
};
