// Turns a camera rig from look axes (the touch-input layer's "Mouse X" / "Mouse Y", fed by the touch
// drag area, the mouse and the right stick): yaw about the world up, pitch about the rig's right, both
// measured from a base rotation, with limits and smoothing. Runs in Update and re-asserts its
// rotation in LateUpdate, so a parent turned in between (the robot following the view) cannot drag it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/InputLayer.h"

namespace engine {

class CameraLook : public Component {
public:
    InputLayerId layer = InputLayerId::Touch;
    std::string horizontalAxisName = "Mouse X";
    std::string verticalAxisName = "Mouse Y";
    float turnRateX = 4.f;   // degrees of yaw per axis unit, >= 0
    float turnRateY = 3.f;   // degrees of pitch per axis unit, >= 0
    bool invertY = false;    // false: pushing the axis up looks up
    float minPitch = -40.f;  // degrees from the base, looking up is negative; minPitch <= maxPitch
    float maxPitch = 50.f;   // degrees from the base, looking down is positive
    bool limitYaw = false;   // false: the rig turns all the way round
    float minYaw = -90.f;    // degrees from the base, with limitYaw; minYaw <= maxYaw
    float maxYaw = 90.f;
    // Seconds of real time for the view to close most of the gap to the requested angles, >= 0
    // (0 = follows at once). Real time, so a strike's slow motion does not make the view sluggish.
    float smoothTime = 0.05f;

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

    // Clears the accumulated look angles; the rig's rotation when the look next runs (this frame's
    // Update or LateUpdate) becomes the new base.
    void ResetLook();
    // Accumulated look angles from the base, degrees: as requested, and as shown after smoothing.
    float targetYaw() const { return targetYaw_; }
    float targetPitch() const { return targetPitch_; }
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    FIELDS(CameraLook, layer, horizontalAxisName, verticalAxisName, turnRateX, turnRateY, invertY, minPitch,
           maxPitch, limitYaw, minYaw, maxYaw, smoothTime)
    METHODS(CameraLook, ResetLook)

private:
    void Apply();
    void TakeBase();
    float baseYaw_ = 0.f, basePitch_ = 0.f;  // degrees, the base rotation split into yaw and pitch
    float targetYaw_ = 0.f, targetPitch_ = 0.f;
    float yaw_ = 0.f, pitch_ = 0.f;
    bool hasBase_ = false;
    bool rebase_ = false;  // a reset is waiting to read the base
};

}  // namespace engine
