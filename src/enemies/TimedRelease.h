// Removes a short-lived effect object by itself (explosions, sparks, death effects, the score
// pop-up's helpers): when it is enabled, it goes back to its pool, or is destroyed, after LifeTime.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"

class TimedRelease : public engine::Component {
public:
    float LifeTime = 2.f;  // seconds of game time from enabling to removal, > 0

    void OnEnable() override;

    FIELDS(TimedRelease, LifeTime)
};
