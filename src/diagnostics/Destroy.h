// Removes its object `lifetime` seconds of game time after the object is created (effects,
// markers): scheduled in Awake.
#pragma once

#include "platform/core/Component.h"

class Destroy : public engine::Component {
public:
    float lifetime = 2.f;  // seconds of game time, >= 0

    void Awake() override;

    FIELDS(Destroy, lifetime)
};
