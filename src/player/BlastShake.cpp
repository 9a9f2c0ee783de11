/*
 * Turns being enabled into at most one camera shake: OnEnable raises a flag, the next Update
 * consumes it, and OnDisable withdraws it if it comes first.
 */
#include "player/BlastShake.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "player/ShakeObject.h"

using namespace engine;

void BlastShake::OnEnable() { pending_ = true; }

void BlastShake::OnDisable() { pending_ = false; }

void BlastShake::Update() {
    if (!pending_) return;
    // Cleared before the checks, so a blast that finds no camera or rig is dropped, not retried.
    pending_ = false;
    Camera* cam = Camera::main();
    if (!cam || radius <= 0.f) return;
    ShakeObject* shake = cam->gameObject().GetComponentInParent<ShakeObject>();
    if (!shake) return;
    const float d = Vec3::Distance(cam->transform().position(), transform().position());
    // With radius 35 and a distance of 7, strength is 0.8, and power 0.3 gives a shake of 0.24.
    const float strength = std::clamp(1.f - d / radius, 0.f, 1.f);
    if (strength <= 0.f) return;
    // A weaker blast does not cut short a stronger shake already running.
    const float amount = power * strength;
    if (shake->shakeTimer >= 0.f && shake->shakeAmount > amount) return;
    shake->ShakeCamera(amount, duration);
}
