// Short camera shakes (special attacks, blasts nearby): for a while every frame (Update) the object is
// nudged by a random offset in world x and y. The offsets add up; in aim mode PlayerController pulls
// the rig back. FollowCamera, which places its rig outright after Update, adds this frame's offset.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class ShakeObject : public engine::Component {
public:
    float shakeTimer = 0;   // seconds of shake left; the shake runs while it is not below 0
    float shakeAmount = 0;  // largest displacement per frame, units, >= 0

    void Update() override;
    // Starts (or replaces) a shake: `shakeDuration` seconds of offsets up to `shakePower` units.
    void ShakeCamera(float shakePower, float shakeDuration);
    // The nudge given in this frame's Update; zero in a frame without shake.
    engine::Vector3 frameOffset() const { return frameOffset_; }

    FIELDS(ShakeObject, shakeTimer, shakeAmount)

private:
    engine::Vector3 frameOffset_{0, 0, 0};
    // The jitter's own numbers: a shake is looks only, so it must not shift the game's seeded draws
    // (a seed replays the same fight whether or not blasts shook the view).
    uint32_t jitter_ = 0x9E3779B9u;
    engine::Vector2 JitterInUnitCircle();
};
