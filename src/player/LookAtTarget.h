// Turns its object smoothly towards a target every frame (Update): the look point trails the
// target's position and the object faces it with world up as up.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class LookAtTarget : public engine::Component {
public:
    engine::Ref<engine::Transform> _target;
    float _speed = 0.5f;                        // per second: share of the remaining gap closed, >= 0
    engine::Vector3 _lookAtTarget{0, 0, 0};     // the smoothed look point, world space

    void Update() override;

    FIELDS(LookAtTarget, _target, _speed, _lookAtTarget)
};
