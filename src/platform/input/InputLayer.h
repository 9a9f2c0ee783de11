// A named-input layer: axes (floats) and buttons (held, pressed this frame, released this frame)
// looked up by name. Two layers exist as global services: VirtualInput and TouchInput. Button
// presses and releases are queued and take effect at the input point of the next frame (the
// current one when they come from the UI event system earlier in that same input phase).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Service.h"
#include "platform/input/ButtonState.h"

namespace engine {

struct TransparentStringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class InputLayer : public Service {
public:
    // After the device bindings (-30) and the UI event system (-20), which feed the layers.
    int order() const override { return -10; }
    void PollInput() override;

    // The axis value: the larger in magnitude of the value set by controls or scripts and the value
    // of the device bindings this frame. 0 for an axis nobody has set.
    float GetAxis(std::string_view name) const;
    // Sets the control value of an axis (joystick, touch pad, script); it stays until set again.
    // Non-finite values count as 0.
    void SetAxis(std::string_view name, float value);
    void SetAxisZero(std::string_view name) { SetAxis(name, 0.f); }
    // Device bindings write their value once per input phase (keys, mouse, gamepad).
    void SetDeviceAxis(std::string_view name, float value);

    bool GetButton(std::string_view name) const;      // held
    bool GetButtonDown(std::string_view name) const;  // pressed in this frame
    bool GetButtonUp(std::string_view name) const;    // released in this frame
    void Press(std::string_view name);
    void Release(std::string_view name);
    void ReleaseAll();  // every held button lets go (focus loss)

    bool HasAxis(std::string_view name) const { return axes_.find(name) != axes_.end(); }
    // A button exists once an on-screen control names it or it has been pressed; scripts may
    // press only buttons some control or binding defines.
    void DefineButton(std::string_view name) { ButtonSlot(name); }
    bool DefinesButton(std::string_view name) const { return FindButton(name) != nullptr; }

private:
    struct Axis {
        float control = 0.f;
        float device = 0.f;
    };
    struct Op {
        ButtonState* button;
        enum Kind { Press, Release, ReleaseAll } kind;
    };
    Axis& AxisSlot(std::string_view name);
    ButtonState& ButtonSlot(std::string_view name);
    const ButtonState* FindButton(std::string_view name) const;

    std::unordered_map<std::string, Axis, TransparentStringHash, std::equal_to<>> axes_;
    std::unordered_map<std::string, ButtonState, TransparentStringHash, std::equal_to<>> buttons_;
    std::vector<Op> queue_;
};

// The virtual-input layer: "Horizontal", "Vertical", "Mouse X", "Mouse Y", "FireBullets", "Jump" ...
class VirtualInput : public InputLayer {};
// The touch-input layer with its own named axes ("Horizontal" for turning on the spot, "Mouse X" /
// "Mouse Y" for the camera look).
class TouchInput : public InputLayer {};

// Which layer a control or binding feeds, by name in content.
enum class InputLayerId { Virtual, Touch };
InputLayer& LayerOf(InputLayerId id);  // the current engine's service

}  // namespace engine

ENUM_NAMES(engine::InputLayerId, Virtual, Touch)
