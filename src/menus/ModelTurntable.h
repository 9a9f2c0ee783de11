// Turns its object about the vertical axis at a steady rate: the robot models on their stands in
// the selection screen. Runs in Update on game time.
#pragma once

#include "platform/core/Component.h"

class ModelTurntable : public engine::Component {
public:
    float DegreesPerSecond = 30.f;  // positive turns anticlockwise seen from above; any value

    void Update() override;

    FIELDS(ModelTurntable, DegreesPerSecond)
};
