/*
 * Eases a stored look point towards the target; without a target the rotation stays.
 */
#include "player/LookAtTarget.h"

#include "platform/core/Time.h"

using namespace engine;

void LookAtTarget::Update() {
    Transform* t = _target.get();
    if (!t) return;
    _lookAtTarget = Vec3::Lerp(_lookAtTarget, t->position(), Time::deltaTime * _speed);
    transform().LookAt(_lookAtTarget);
}
