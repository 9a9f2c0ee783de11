// A blast trigger: an enemy (layer 10 or 11) entering it takes a heavy hit; a loose body (layer 8)
// is thrown away from it. Acts on trigger entry, after the physics step.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"

namespace engine {
class Collider;
}

class CollisionCheck : public engine::Component {
public:
    static constexpr int kEnemyLayer = 10;
    static constexpr int kEnemyVehicleLayer = 11;
    static constexpr int kLooseBodyLayer = 8;
    static constexpr float kBlastDamage = 500.f;
    static constexpr float kPushForce = 30.f;
    static constexpr float kPushRadius = 15.f;  // units

    void OnTriggerEnter(engine::Collider& other) override;

    FIELDS(CollisionCheck)
};
