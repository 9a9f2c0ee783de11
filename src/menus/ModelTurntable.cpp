/*
 * Multiplies the rate by the frame's duration, so speed does not depend on frame rate: 30 degrees
 * per second over 0.02 s turns 0.6 degrees.
 */
#include "menus/ModelTurntable.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void ModelTurntable::Update() {
    transform().Rotate(engine::Vector3(0, 1, 0), DegreesPerSecond * engine::Time::deltaTime);
}
