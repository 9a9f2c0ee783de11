// Shakes the view when a blast goes off near it: in the first frame its object is on (an explosion
// made or taken from a pool), the shake on the main camera's rig starts, the harder the closer the
// blast. Blasts farther than `radius` from the camera do nothing; one switched off in the frame it
// came on (a pool filling up at load) does nothing either.
#pragma once

#include "platform/core/Component.h"

class BlastShake : public engine::Component {
public:
    float power = 0.3f;      // largest nudge per frame at the blast itself, world units, >= 0
    float duration = 0.35f;  // seconds the shake lasts, >= 0
    float radius = 35.f;     // metres from the camera at which the shake has faded to nothing, > 0

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    FIELDS(BlastShake, power, duration, radius)

private:
    bool pending_ = false;  // came on, not yet shaken
};
