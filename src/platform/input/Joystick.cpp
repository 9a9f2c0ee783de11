/*
 * Turns one finger's position on the stick into axis values and knob movement. A press claims the
 * stick for its pointer and then takes the same path as a drag: AxesFor shapes the offset, and
 * Apply writes the layer and moves the knob. Release and disabling call Apply with zero and no
 * event, which puts the knob back at its rest place.
 */
#include "platform/input/Joystick.h"

#include <cmath>

namespace engine {

// Its layer exists before the first press arrives in the middle of the input phase.
void Joystick::Awake() { LayerOf(layer); }

Vector2 Joystick::AxesFor(Vector2 offset, float range, float deadZone) {
    // Written as a negation so that a NaN range is rejected too.
    if (!(range > 0.f) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) return {0, 0};
    Vector2 v = offset / range;
    float m = glm::length(v);
    float dz = Mathf::Clamp(deadZone, 0.f, 0.99f);
    if (m <= dz) return {0, 0};
    // Rescales so the output starts from 0 at the dead zone's edge: with range 100 and dead zone
    // 0.1, an offset of 55 gives (0.55 - 0.1) / 0.9 = 0.5.
    float scaled = (std::min(m, 1.f) - dz) / (1.f - dz);
    return v * (scaled / m);
}

void Joystick::Apply(Vector2 v, const PointerEvent* e) {
    if (axes == JoystickAxes::OnlyVertical) v.x = 0;
    if (axes == JoystickAxes::OnlyHorizontal) v.y = 0;
    value_ = v;
    InputLayer& l = LayerOf(layer);
    if (axes != JoystickAxes::OnlyVertical) l.SetAxis(horizontalAxisName, v.x);
    if (axes != JoystickAxes::OnlyHorizontal) l.SetAxis(verticalAxisName, v.y);
    if (Transform* h = handle.get()) {
        Vector3 offset{0, 0, 0};
        if (e && e->canvasScale > 0.f) {
            Vector2 d = (e->position - e->elementRect.center()) / e->canvasScale;
            float len = glm::length(d);
            if (len > range && len > 0.f) d *= range / len;
            offset = {d.x, d.y, 0};
        }
        h->SetLocalPosition(handleRest_ + offset);
    }
}

void Joystick::OnPointerDown(const PointerEvent& e) {
    if (dragging()) return;  // a second finger on the stick is ignored
    pointer_ = e.pointerId;
    // Taken at the press, while the knob is at rest; a reading during the drag would include the
    // drag offset.
    if (Transform* h = handle.get()) handleRest_ = h->localPosition();
    OnDrag(e);
}

void Joystick::OnDrag(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    Apply(AxesFor(e.position - e.elementRect.center(), range * e.canvasScale, deadZone), &e);
}

void Joystick::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = kNoPointer;
    Apply({0, 0}, nullptr);
}

void Joystick::OnDisable() {
    // Hidden mid-drag (a form switch): the robot must not keep walking.
    if (!dragging()) return;
    pointer_ = kNoPointer;
    Apply({0, 0}, nullptr);
}

}  // namespace engine
