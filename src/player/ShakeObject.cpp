#include "player/ShakeObject.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace engine;

void ShakeObject::ShakeCamera(float shakePower, float shakeDuration) {
    shakeTimer = shakeDuration;
    shakeAmount = shakePower;
}

Vector2 ShakeObject::JitterInUnitCircle() {
    auto next = [this] {  // xorshift32: plenty for a jitter, no state beyond one word
        jitter_ ^= jitter_ << 13;
        jitter_ ^= jitter_ >> 17;
        jitter_ ^= jitter_ << 5;
        return float(jitter_) / 4294967295.f * 2.f - 1.f;
    };
    for (;;) {  // uniform in the disc: draw in the square, keep what falls inside
        Vector2 p(next(), next());
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

void ShakeObject::Update() {
    frameOffset_ = Vector3(0.f);
    if (shakeTimer < 0.f) return;
    Vector2 offset = JitterInUnitCircle() * shakeAmount;
    frameOffset_ = Vector3(offset.x, offset.y, 0.f);
    Vector3 p = transform().position();
    transform().SetPosition(Vector3(p.x + offset.x, p.y + offset.y, p.z));
    shakeTimer -= Time::deltaTime;
}
