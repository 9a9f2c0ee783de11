/*
 * Sums one pointer's movement over a frame and writes the scaled total to the layers, until
 * LateUpdate or OnDisable clears the sum and any nonzero axes.
 */
#include "platform/input/TouchPad.h"

namespace engine {

// Its layers exist before the first drag arrives in the middle of the input phase.
void TouchPad::Awake() {
    LayerOf(InputLayerId::Virtual);
    LayerOf(InputLayerId::Touch);
}

void TouchPad::Write(Vector2 v) {
    if (feedVirtual) {
        InputLayer& l = LayerOf(InputLayerId::Virtual);
        l.SetAxis(horizontalAxisName, v.x);
        l.SetAxis(verticalAxisName, v.y);
    }
    InputLayer& t = LayerOf(InputLayerId::Touch);
    if (feedTouch) {
        t.SetAxis(horizontalAxisName, v.x);
        t.SetAxis(verticalAxisName, v.y);
    }
    if (!touchTurnAxisName.empty()) t.SetAxis(touchTurnAxisName, v.x);
    wrote_ = v.x != 0.f || v.y != 0.f;
}

void TouchPad::OnPointerDown(const PointerEvent& e) {
    if (pointer_ != kNoPointer) return;
    pointer_ = e.pointerId;
    frameDelta_ = {0, 0};
}

void TouchPad::OnDrag(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    // SetAxis overwrites, so several drags in one frame must be summed: 10 and 5 pixels at 0.1
    // give 1.5, not 0.5.
    frameDelta_ += e.delta;
    Write({frameDelta_.x * xSensitivity, frameDelta_.y * ySensitivity});
}

void TouchPad::OnPointerUp(const PointerEvent& e) {
    // The axes keep their value so the frame can still read the last movement; LateUpdate zeroes
    // them.
    if (e.pointerId == pointer_) pointer_ = kNoPointer;
}

void TouchPad::LateUpdate() {
    frameDelta_ = {0, 0};
    // An idle pad skips the write, so it does not wipe values others set on the same axes.
    if (wrote_) Write({0, 0});
}

void TouchPad::OnDisable() {
    pointer_ = kNoPointer;
    frameDelta_ = {0, 0};
    if (wrote_) Write({0, 0});
}

}  // namespace engine
