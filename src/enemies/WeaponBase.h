// Shared part of a projectile's mover (bullet or missile): who fired it, what it is locked on to,
// and the tags it aims at or spares, all handed over by the launcher at the shot.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Math.h"

class Damage;

class WeaponBase : public engine::Component {
public:
    engine::Ref<engine::GameObject> Owner;         // the firing object
    engine::Ref<engine::GameObject> Target;        // the launcher's lock-on target, if any
    std::vector<std::string> TargetTag{"Enemy"};   // tags a seeking missile may lock on to
    std::vector<std::string> IgnoreTag;            // tags its damage spares
    bool RigidbodyProjectile = false;              // pushed by force and left to fly, rather than steered

    void Awake() override;

    FIELDS(WeaponBase, Owner, Target, TargetTag, IgnoreTag, RigidbodyProjectile)

protected:
    // Moves the projectile by `velocity` over `dt` seconds. Without a physics body the path is swept
    // with a ray, so a fast shot cannot pass through a thin target between two steps; the first
    // collider it strikes goes to the projectile's Damage, which may end the flight.
    void Advance(const engine::Vector3& velocity, float dt);
    // True while the pool holds this projectile unused.
    bool Parked() const;

    Damage* damage_ = nullptr;
};
