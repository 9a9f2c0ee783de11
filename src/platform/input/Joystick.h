// The on-screen movement stick: a press inside its area and the drag that follows set two axes of a
// named-input layer ("Horizontal", "Vertical" by default), each -1..1, measured from the centre of
// the area; the release (or the stick being switched off) puts them back to 0. Runs in the input
// phase, fed by the UI event system.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/input/InputLayer.h"
#include "platform/input/PointerHandler.h"

namespace engine {

enum class JoystickAxes { Both, OnlyHorizontal, OnlyVertical };

class Joystick : public Component, public PointerHandler {
public:
    float range = 100.f;          // canvas units from the centre to the rim (full deflection), > 0
    float deadZone = 0.1f;        // fraction of the range that reads as rest, 0..1 (below 1)
    JoystickAxes axes = JoystickAxes::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    InputLayerId layer = InputLayerId::Virtual;
    Ref<Transform> handle;        // optional knob moved with the finger, in canvas units from its rest place

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Awake() override;
    void OnDisable() override;

    // The axis pair for a pointer `offsetPixels` from the centre when `rangePixels` is full deflection:
    // clamped to the unit circle at the rim, 0 inside the dead zone, rising from 0 at its edge.
    static Vector2 AxesFor(Vector2 offsetPixels, float rangePixels, float deadZone);

    Vector2 value() const { return value_; }
    bool dragging() const { return pointer_ != kNoPointer; }

    FIELDS(Joystick, range, deadZone, axes, horizontalAxisName, verticalAxisName, layer, handle)

private:
    static constexpr int kNoPointer = -1000;
    void Apply(Vector2 v, const PointerEvent* e);
    int pointer_ = kNoPointer;
    Vector2 value_{0, 0};
    Vector3 handleRest_{0, 0, 0};
};

}  // namespace engine

ENUM_NAMES(engine::JoystickAxes, Both, OnlyHorizontal, OnlyVertical)
