/*
 * Keeps named axes and buttons that controls and devices write and game code reads. Axis values
 * take effect at once, while button changes are queued and applied in PollInput, so edges hold for
 * a whole frame. Writing to a new name creates its slot; reading an unknown name gives 0 or false
 * and creates nothing.
 */
#include "platform/input/InputLayer.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace engine {

void InputLayer::PollInput() {
    for (auto& [name, b] : buttons_) b.BeginFrame();
    for (const Op& op : queue_) {
        switch (op.kind) {
            case Op::Press: op.button->ApplyPress(); break;
            case Op::Release: op.button->ApplyRelease(); break;
            case Op::ReleaseAll: op.button->ApplyReleaseAll(); break;
        }
    }
    queue_.clear();
}

InputLayer::Axis& InputLayer::AxisSlot(std::string_view name) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
    return it->second;
}

// The queue holds pointers to these slots until the next PollInput, so a slot must keep its
// address when others are added.
ButtonState& InputLayer::ButtonSlot(std::string_view name) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
    return it->second;
}

const ButtonState* InputLayer::FindButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

// Control and device values are kept apart so that neither overwrites the other; the larger
// magnitude wins. On a tie the control does: control -1 and device 1 give -1.
float InputLayer::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) return 0.f;
    const Axis& a = it->second;
    return std::fabs(a.device) > std::fabs(a.control) ? a.device : a.control;
}

void InputLayer::SetAxis(std::string_view name, float value) {
    AxisSlot(name).control = std::isfinite(value) ? value : 0.f;
}

void InputLayer::SetDeviceAxis(std::string_view name, float value) {
    AxisSlot(name).device = std::isfinite(value) ? value : 0.f;
}

bool InputLayer::GetButton(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return b && b->held;
}
bool InputLayer::GetButtonDown(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return b && b->down;
}
bool InputLayer::GetButtonUp(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return b && b->up;
}

void InputLayer::Press(std::string_view name) { queue_.push_back({&ButtonSlot(name), Op::Press}); }
void InputLayer::Release(std::string_view name) { queue_.push_back({&ButtonSlot(name), Op::Release}); }
// Queued like any other change: it also drops presses queued before it, while a press queued after
// it still takes hold.
void InputLayer::ReleaseAll() {
    for (auto& [name, b] : buttons_) queue_.push_back({&b, Op::ReleaseAll});
}

InputLayer& LayerOf(InputLayerId id) {
    Engine& e = Engine::Current();
    if (id == InputLayerId::Touch) return e.GetService<TouchInput>();
    return e.GetService<VirtualInput>();
}

}  // namespace engine
