// A projectile's hit: on contact it damages the one object it strikes, or, when explosive, every
// tagged object around it, then goes back to its pool. Contacts arrive after each physics step; the
// fuse is checked in Update.
#pragma once

#include <vector>

#include "enemies/DamageBase.h"

namespace engine {
class Collider;
}

class Damage : public DamageBase {
public:
    bool Explosive = false;        // true: area damage when it goes off; false: the struck object only
    float ExplosionRadius = 20.f;  // units, >= 0: radius of the area damage and of the push
    float ExplosionForce = 1000.f; // strength of the push given to bodies in the area, >= 0
    bool HitedActive = true;       // goes off when it strikes something
    float TimeActive = 0.f;        // seconds: fuse from enabling, used when > 0 or when HitedActive is false
    double timetemp = 0;           // game time at which it was last enabled

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // A contact with `other`: routes the hit and goes off unless the contact is one it ignores.
    // True when it went off.
    bool Strike(engine::Collider& other);

    void NormalDamage(engine::GameObject& struck);
    void ExplosionDamage();
    void Active();

    FIELDS_WITH_BASE(Damage, DamageBase, Explosive, ExplosionRadius, ExplosionForce, HitedActive, TimeActive)
    METHODS(Damage, Active)

private:
    bool spent_ = false;  // went off since it was last enabled: later contacts of the same step do nothing
    std::vector<engine::Collider*> overlap_;
};
