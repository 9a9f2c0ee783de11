#include "player/ShakeObject.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace engine;

void ShakeObject::ShakeCamera(float shakePower, float shakeDuration) {
    shakeTimer = shakeDuration;
    shakeAmount = shakePower;
}

void ShakeObject::Update() {
    if (shakeTimer < 0.f) return;
    Vector2 offset = Random::insideUnitCircle() * shakeAmount;
    Vector3 p = transform().position();
    transform().SetPosition(Vector3(p.x + offset.x, p.y + offset.y, p.z));
    shakeTimer -= Time::deltaTime;
}
