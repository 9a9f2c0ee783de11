// Flight of a bullet: straight along its forward direction at a speed that may grow to a cap, or,
// when pushed by force, turned along its velocity. Steered every physics step; removed after Lifetime.
#pragma once

#include "enemies/WeaponBase.h"

namespace engine {
class Rigidbody;
}

class MoverBullet : public WeaponBase {
public:
    int Lifetime = 3;         // seconds from enabling to removal, > 0
    float Speed = 80.f;       // units per second
    float SpeedMax = 80.f;    // cap of Speed, units per second
    float SpeedMult = 1.f;    // growth of Speed, units per second per second

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

    FIELDS_WITH_BASE(MoverBullet, WeaponBase, Lifetime, Speed, SpeedMax, SpeedMult)

private:
    float launchSpeed_ = 80.f;  // Speed as authored, restored on every enabling
    engine::Rigidbody* body_ = nullptr;
};
