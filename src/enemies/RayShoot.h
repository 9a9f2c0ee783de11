// An instant ray shot: when it is enabled (and first started) it casts a ray along its forward
// direction, spawns its explosion where the ray ended, routes the damage by the side it belongs to
// and draws its trail. Runs in Start / OnEnable; removed after LifeTime.
#pragma once

#include <memory>

#include "enemies/DamageBase.h"
#include "platform/core/Math.h"

#include "platform/render/LineRenderer.h"

class RayShoot : public DamageBase {
public:
    int Range = 10000;                                  // units, > 0: length of the ray
    engine::Vector3 AimPoint{0.f};                      // where the shot ended
    std::shared_ptr<engine::SceneTemplate> Explosion;  // spawned where the shot ended
    float LifeTime = 1.f;                               // seconds the shot object stays, > 0
    engine::Ref<engine::LineRenderer> Trail;            // drawn from the muzzle to AimPoint
    bool actived = false;                               // has fired once: a re-enabled pooled shot fires again
    bool Enemy = false;                                 // an enemy's shot: it hurts the player
    bool Player = false;                                // the player's shot: it hurts enemies

    void Start() override;
    void OnEnable() override;
    void ShootRay();

    FIELDS_WITH_BASE(RayShoot, DamageBase, Range, AimPoint, Explosion, LifeTime, Trail, actived, Enemy, Player)
    METHODS(RayShoot, ShootRay)

private:
    void RouteDamage(engine::GameObject& hit);
};
