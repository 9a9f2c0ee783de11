// The script's `drag X1 Y1 X2 Y2 SECONDS [touch|mouse]` line: a pointer pressed at the first point,
// moved in a straight line once before every frame and released at the second point when the time
// is up. As a touch it is a finger of its own for the UI event system; as the mouse it is the left
// button, reaching the UI as the mouse pointer and device input as the button key, its motion and
// its position. Points in screen pixels from the bottom-left corner, time in unscaled seconds.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace app {

class ScriptDrag {
public:
    enum class Device { Touch, Mouse };
    // The UI pointer id of a scripted finger: apart from the mouse (-1), SDL fingers (0 up) and taps.
    static constexpr int kTouchPointer = -2;

    // Reads the words after "drag"; false with `error` set when they do not make a drag.
    bool Parse(const std::vector<std::string>& args, std::string& error);
    // Presses at the start point (applied in the coming frame).
    void Begin(double now);
    // Moves the pointer for the coming frame; at the end point it is released and false returned.
    bool Tick(double now);
    bool active() const { return active_; }

private:
    void Inject(int what, engine::Vector2 p);  // 0 press, 1 move, 2 release
    engine::Vector2 from_{}, to_{}, last_{};
    float seconds_ = 0;
    Device device_ = Device::Touch;
    double start_ = 0;
    bool active_ = false;
};

}  // namespace app
