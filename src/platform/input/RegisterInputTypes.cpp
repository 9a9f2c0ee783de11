/*
 * Makes the input components known to the type registry and gives scripts four commands for
 * driving input. Each handler checks its arguments and returns a failure message before it sets or
 * queues anything. After that, axis, press and release act on a named-input layer, while key
 * queues a key with DeviceInput instead.
 */
#include "platform/input/RegisterInputTypes.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/ButtonHandler.h"
#include "platform/input/CameraLook.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/InputButtonEvents.h"
#include "platform/input/Joystick.h"
#include "platform/input/TouchPad.h"
#include "platform/input/VehiclePedal.h"
#include "platform/input/VehicleUserControl.h"

namespace engine {

namespace {

// Accepts exactly two spellings of each layer; out is left unchanged when the name is unknown.
bool ParseLayer(const std::string& s, InputLayerId& out) {
    if (s == "virtual" || s == "Virtual") out = InputLayerId::Virtual;
    else if (s == "touch" || s == "Touch") out = InputLayerId::Touch;
    else return false;
    return true;
}

CommandResult Axis(const std::vector<std::string>& a) {
    if (a.size() != 3) return CommandResult::Fail("axis: expected LAYER NAME VALUE");
    InputLayerId id;
    if (!ParseLayer(a[0], id)) return CommandResult::Fail("axis: no layer \"" + a[0] + "\" (virtual or touch)");
    float v;
    if (!ParseNumber(a[2], v)) return CommandResult::Fail("axis: \"" + a[2] + "\" is not a number");
    // A control value stays until it is set again, so a script has to send 0 to let the axis go.
    LayerOf(id).SetAxis(a[1], v);
    return CommandResult::Ok();
}

// The device bindings (content/input/bindings.json) define buttons of the virtual layer.
bool BoundToVirtualLayer(const std::string& name) {
    // A name bound solely to the touch layer does not count, since press and release act on the
    // virtual layer.
    for (const ButtonBinding& b : Engine::Current().GetService<DeviceInput>().bindings().buttons)
        if (b.name == name)
            for (InputLayerId id : b.layers)
                if (id == InputLayerId::Virtual) return true;
    return false;
}

CommandResult Press(const std::vector<std::string>& a, bool down) {
    const char* cmd = down ? "press" : "release";
    if (a.size() != 1) return CommandResult::Fail(std::string(cmd) + ": expected NAME");
    InputLayer& l = LayerOf(InputLayerId::Virtual);
    // A button that comes from a device binding may have no slot in the layer before its first
    // press, so the bindings are asked as well.
    if (!l.DefinesButton(a[0]) && !BoundToVirtualLayer(a[0]))
        return CommandResult::Fail(std::string(cmd) + ": no button \"" + a[0] +
                                   "\" (neither an on-screen button nor the input bindings define it)");
    if (down) l.Press(a[0]);
    else l.Release(a[0]);
    return CommandResult::Ok();
}

CommandResult Key(const std::vector<std::string>& a) {
    if (a.size() != 2) return CommandResult::Fail("key: expected NAME down|up");
    KeyCode k;
    if (!KeyCodeFromName(a[0], k)) return CommandResult::Fail("key: no key \"" + a[0] + "\"");
    if (a[1] != "down" && a[1] != "up") return CommandResult::Fail("key: expected down or up, not \"" + a[1] + "\"");
    Engine::Current().GetService<DeviceInput>().QueueKey(k, a[1] == "down");
    return CommandResult::Ok();
}

}  // namespace

void RegisterInputTypes() {
    TypeRegistry::RegisterComponent<Joystick>();
    TypeRegistry::RegisterComponent<ButtonHandler>();
    TypeRegistry::RegisterComponent<TouchPad>();
    TypeRegistry::RegisterComponent<CameraLook>();
    TypeRegistry::RegisterComponent<InputButtonEvents>();
    TypeRegistry::RegisterComponent<VehiclePedal>();
    TypeRegistry::RegisterComponent<VehicleUserControl>();
    ScriptHooks::RegisterCommand("axis", Axis);
    // The handler receives nothing but the argument list, so each lambda supplies the direction
    // that Press needs.
    ScriptHooks::RegisterCommand("press", [](const std::vector<std::string>& a) { return Press(a, true); });
    ScriptHooks::RegisterCommand("release", [](const std::vector<std::string>& a) { return Press(a, false); });
    ScriptHooks::RegisterCommand("key", Key);
}

}  // namespace engine
