// An on-screen drag area (the camera look pad): each frame, the movement of the pointer that pressed
// it sets "Mouse X" / "Mouse Y" of the chosen layers and "Horizontal" of the touch layer, in axis
// units (pixels moved this frame × sensitivity); a frame without movement reads 0. Fed in the input
// phase by the UI event system; LateUpdate returns the axes to 0 once the frame has read them.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/input/InputLayer.h"
#include "platform/input/PointerHandler.h"

namespace engine {

class TouchPad : public Component, public PointerHandler {
public:
    float xSensitivity = 0.1f;  // axis units per screen pixel of horizontal drag, > 0
    float ySensitivity = 0.1f;  // axis units per screen pixel of vertical drag, > 0
    std::string horizontalAxisName = "Mouse X";
    std::string verticalAxisName = "Mouse Y";
    bool feedVirtual = true;    // write the look axes into the virtual layer
    bool feedTouch = true;      // write the look axes into the touch layer
    std::string touchTurnAxisName = "Horizontal";  // the touch layer's turn-on-the-spot axis

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    FIELDS(TouchPad, xSensitivity, ySensitivity, horizontalAxisName, verticalAxisName, feedVirtual, feedTouch,
           touchTurnAxisName)

private:
    void Write(Vector2 v);
    static constexpr int kNoPointer = -1000;
    int pointer_ = kNoPointer;
    Vector2 frameDelta_{0, 0};  // pixels moved by the pointer in this frame's input phase
    bool wrote_ = false;
};

}  // namespace engine
