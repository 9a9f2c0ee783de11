#include "platform/input/CameraLook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {

void CameraLook::OnEnable() {
    // Enabled without a reset ever having run: start from where the rig points now.
    if (!hasBase_) ResetLook();
}

void CameraLook::ResetLook() {
    targetYaw_ = targetPitch_ = yaw_ = pitch_ = 0.f;
    hasBase_ = true;
    // The base is read when the look next turns the rig, not now: a rig reset and then moved onto
    // a new mount in the same frame starts from the mount's rotation, not from where it was before.
    rebase_ = true;
}

void CameraLook::TakeBase() {
    Vector3 e = transform().eulerAngles();
    baseYaw_ = e.y;
    basePitch_ = Mathf::DeltaAngle(0.f, e.x);  // -180..180, so limits read naturally
    rebase_ = false;
}

void CameraLook::Update() {
    // A frozen game (pause, outcome panel) holds the view where it is.
    if (Time::timeScale <= 0.f) return;
    if (rebase_) TakeBase();
    const InputLayer& input = LayerOf(layer);
    const float x = input.GetAxis(horizontalAxisName);
    const float y = input.GetAxis(verticalAxisName);
    targetYaw_ += x * turnRateX;
    targetPitch_ += (invertY ? y : -y) * turnRateY;
    targetPitch_ = std::clamp(targetPitch_, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
    if (limitYaw) targetYaw_ = std::clamp(targetYaw_, std::min(minYaw, maxYaw), std::max(minYaw, maxYaw));
    // Exponential approach: frame-rate independent, never overshoots the request.
    const float dt = Time::unscaledDeltaTime;
    const float k = smoothTime <= 0.f ? 1.f : 1.f - std::exp(-dt / smoothTime);
    yaw_ += (targetYaw_ - yaw_) * k;
    pitch_ += (targetPitch_ - pitch_) * k;
    Apply();
}

void CameraLook::LateUpdate() { Apply(); }

void CameraLook::Apply() {
    if (rebase_) TakeBase();
    transform().SetRotation(Quat::Euler(basePitch_ + pitch_, baseYaw_ + yaw_, 0.f));
}

}  // namespace engine
