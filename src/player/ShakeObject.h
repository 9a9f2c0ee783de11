// Short camera shakes (special attacks): for a while every frame (Update) the object is nudged by a
// random offset in world x and y. The offsets add up; in aim mode PlayerController pulls the rig back.
#pragma once

#include "platform/core/Component.h"

class ShakeObject : public engine::Component {
public:
    float shakeTimer = 0;   // seconds of shake left; the shake runs while it is not below 0
    float shakeAmount = 0;  // largest displacement per frame, units, >= 0

    void Update() override;
    // Starts (or replaces) a shake: `shakeDuration` seconds of offsets up to `shakePower` units.
    void ShakeCamera(float shakePower, float shakeDuration);

    FIELDS(ShakeObject, shakeTimer, shakeAmount)
};
