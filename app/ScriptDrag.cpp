/*
 * Plays a straight-line drag over several frames as pointer events. Parse sets the path, Begin
 * presses at the start point, and each Tick moves to the point due at that time until the last one
 * releases and reports false. Every step goes through Inject, which also feeds the raw device
 * state when the pointer is the mouse. last_ holds the point sent before, from which the mouse
 * motion is measured.
 */
#include "ScriptDrag.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/FieldIO.h"
#include "platform/input/DeviceInput.h"
#include "platform/ui/EventSystem.h"

namespace app {

bool ScriptDrag::Parse(const std::vector<std::string>& a, std::string& error) {
    const char* usage = "drag: expected X1 Y1 X2 Y2 SECONDS [touch|mouse]";
    if (a.size() != 5 && a.size() != 6) return error = usage, false;
    float v[5];
    for (int i = 0; i < 5; ++i)
        if (!engine::ParseNumber(a[size_t(i)], v[i])) return error = std::string(usage) + ", got \"" + a[size_t(i)] + "\"", false;
    if (v[4] < 0) return error = "drag: expected seconds >= 0, got \"" + a[4] + "\"", false;
    device_ = Device::Touch;
    if (a.size() == 6) {
        if (a[5] == "mouse") device_ = Device::Mouse;
        else if (a[5] != "touch") return error = "drag: expected touch or mouse, not \"" + a[5] + "\"", false;
    }
    from_ = {v[0], v[1]};
    to_ = {v[2], v[3]};
    seconds_ = v[4];
    return true;
}

// what is 0 for a press, 1 for a move and 2 for a release.
void ScriptDrag::Inject(int what, engine::Vector2 p) {
    auto& engine = engine::Engine::Current();
    auto& events = engine.GetService<engine::EventSystem>();
    const int id = device_ == Device::Mouse ? -1 : kTouchPointer;
    if (what == 0) events.InjectPress(id, p);
    else if (what == 1) events.InjectMove(id, p);
    else events.InjectRelease(id, p);
    if (device_ != Device::Mouse) return;
    auto& devices = engine.GetService<engine::DeviceInput>();
    if (what == 0) {
        devices.SetMousePosition(p);
        devices.QueueKey(engine::KeyCode::Mouse0, true);
    } else {
        devices.QueueMouseMotion(p.x - last_.x, p.y - last_.y);
        devices.SetMousePosition(p);
        if (what == 2) devices.QueueKey(engine::KeyCode::Mouse0, false);
    }
}

void ScriptDrag::Begin(double now) {
    start_ = now;
    active_ = true;
    last_ = from_;
    Inject(0, from_);
}

bool ScriptDrag::Tick(double now) {
    if (!active_) return false;
    // The same tolerance as `wait`: a frame that lands on the end time by float rounding is the end.
    const double t = seconds_ > 0 ? (now - start_ + 1e-9) / double(seconds_) : 1.0;
    // With a drag from x = 0 to 100 over 2 seconds, a tick 0.5 seconds after Begin gives f = 0.25
    // and x = 25; zero seconds finishes on the first Tick.
    const float f = float(std::clamp(t, 0.0, 1.0));
    const engine::Vector2 p = from_ + (to_ - from_) * f;
    if (p != last_) Inject(1, p);
    last_ = p;
    if (f < 1.f) return true;
    Inject(2, to_);
    active_ = false;
    return false;
}

}  // namespace app
