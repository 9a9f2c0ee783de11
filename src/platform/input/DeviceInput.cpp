/*
 * Turns SDL events and injected changes into per-frame key, gamepad and mouse state, then feeds
 * that state through the bindings into the input layers. Key and button changes wait in two queues
 * and mouse motion in a sum until PollInput applies them, so readers see steady states between
 * input phases. Stick values, the pointer position and the use count change as soon as they
 * arrive. PollInput settles gamepad buttons first, then keys, then axes and named buttons, because
 * each step reads the results of the one before.
 */
#include "platform/input/DeviceInput.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {
const char* kBindingsPath = "input/bindings.json";

// Events that only a person's hand makes. A pointer that did not move and a stick at rest are not
// use: some systems send such events when a window opens or a pad is plugged in.
bool IsPersonsUse(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: return true;
        case SDL_MOUSEMOTION: return e.motion.xrel != 0 || e.motion.yrel != 0;
        case SDL_FINGERMOTION: return e.tfinger.dx != 0.f || e.tfinger.dy != 0.f;
        // With a dead zone of 0.15 a raw value of 4915 is still rest and 4916 counts as use.
        case SDL_CONTROLLERAXISMOTION:
            return std::fabs(float(e.caxis.value) / 32768.f) >= DeviceInput::kGamepadDeadZone;
        default: return false;
    }
}
}  // namespace

DeviceInput::DeviceInput() {
    keyQueue_.reserve(32);
    padQueue_.reserve(16);
    // Without an engine, a content folder or the file, the bindings stay empty: key states still
    // work, but no layer is fed.
    if (Engine::HasCurrent() && !Engine::Current().config().contentDir.empty() && Assets::Exists(kBindingsPath))
        bindings_ = InputBindings::Load(Assets::FullPath(kBindingsPath), Assets::DisplayPath(kBindingsPath));
}

DeviceInput::~DeviceInput() {
    // The controller must be closed while its subsystem is still running. The subsystem is quit
    // only if this object started it.
    if (controller_) SDL_GameControllerClose(controller_);
    if (controllerSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Scales window units to drawable pixels and flips y. In an 800x600 window with a 1600x1200
// drawable, the point (100, 50) becomes (200, 1100). An unknown window has no size to flip
// against, so its point is returned unchanged.
Vector2 WindowToScreen(unsigned windowId, float x, float y) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return {x, y};
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    if (dw <= 0 || dh <= 0) {
        dw = ww;
        dh = wh;
    }
    float sx = ww > 0 ? float(dw) / float(ww) : 1.f;
    float sy = wh > 0 ? float(dh) / float(wh) : 1.f;
    return {x * sx, float(dh) - y * sy};
}

void DeviceInput::OnSdlEvent(const SDL_Event& e) {
    if (!controllerSubsystem_) {
        // Windowed runs only reach here; the device-added events for pads already plugged in follow.
        controllerSubsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    // Counted ahead of the filters below, so key repeats raise the count although they queue
    // nothing.
    if (IsPersonsUse(e)) ++uses_;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A repeat would add another holder to the key, and the single release that follows
            // could not free it.
            if (e.key.repeat) break;
            if (KeyCode k = KeyCodeFromSdl(e.key.keysym.sym); k != KeyCode::None) QueueKey(k, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches reach the UI as fingers
            if (KeyCode k = KeyCodeFromMouseButton(e.button.button); k != KeyCode::None)
                QueueKey(k, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mousePosition_ = WindowToScreen(e.motion.windowID, float(e.motion.x), float(e.motion.y));
            // SDL's y grows downwards; the sign change makes upward movement positive.
            QueueMouseMotion(float(e.motion.xrel), -float(e.motion.yrel));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // One pad is used at a time: another one plugged in while a pad is open is ignored.
            if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // SDL passes a device index when a pad is added but an instance id when it is removed,
            // so the open pad's instance id is what must be compared.
            if (controller_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
                SDL_GameControllerClose(controller_);
                controller_ = nullptr;
                // A pad that is gone sends no releases, so its held buttons are released here and
                // its sticks set to rest.
                for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                    if (pad_[b].held) QueueGamepadButton(b, false);
                padAxes_.fill(0.f);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            QueueGamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // The raw range is lopsided, so each side has its own divisor: -32768 gives -1 and
            // 32767 gives exactly 1.
            SetGamepadAxis(e.caxis.axis, float(e.caxis.value) / (e.caxis.value < 0 ? 32768.f : 32767.f));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys let go while another window has focus never arrive: release everything.
                for (int k = 0; k < int(KeyCode::Count); ++k)
                    if (keys_[k].holders > 0) QueueKey(KeyCode(k), false);
            }
            break;
        default: break;
    }
}

void DeviceInput::QueueKey(KeyCode k, bool down) {
    // Count is the size of the key array, so using it as an index would run past the end.
    if (k == KeyCode::None || k == KeyCode::Count) return;
    keyQueue_.push_back({int(k), down});
}

void DeviceInput::QueueMouseMotion(float dx, float dy) { pendingMotion_ += Vector2(dx, dy); }

void DeviceInput::QueueGamepadButton(int sdlButton, bool down) {
    if (sdlButton < 0 || sdlButton >= SDL_CONTROLLER_BUTTON_MAX) return;
    padQueue_.push_back({sdlButton, down});
}

void DeviceInput::SetGamepadAxis(int sdlAxis, float value) {
    if (sdlAxis < 0 || sdlAxis >= SDL_CONTROLLER_AXIS_MAX) return;
    // A NaN would pass through the clamp, so values that are not finite become rest first.
    padAxes_[sdlAxis] = std::isfinite(value) ? std::clamp(value, -1.f, 1.f) : 0.f;
}

bool DeviceInput::AnyHeld(const std::vector<KeyCode>& keys) const {
    for (KeyCode k : keys)
        if (Key(k).held) return true;
    return false;
}

// Rescales the travel beyond the dead zone to 0..1 and keeps the sign, so the value grows from 0
// at the edge instead of jumping to 0.15. A deflection of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5.
float DeviceInput::GamepadValue(int axis) const {
    float v = padAxes_[axis];
    float m = std::fabs(v);
    if (m < kGamepadDeadZone) return 0.f;
    return std::copysign((m - kGamepadDeadZone) / (1.f - kGamepadDeadZone), v);
}

// Last frame's edges must end before the new changes are applied, or BeginFrame would wipe the new
// edges. Changes run in arrival order.
template <class States, class Queue>
static void ApplyOps(States& states, Queue& queue) {
    for (auto& s : states) s.BeginFrame();
    for (auto& op : queue) {
        if (op.down) states[op.index].ApplyPress();
        else states[op.index].ApplyRelease();
    }
    queue.clear();
}

void DeviceInput::PollInput() {
    // Gamepad buttons first: some stand for keys (the back button for Escape).
    ApplyOps(pad_, padQueue_);
    // Pad edges join the key queue before the keys are applied, so the key changes in the same
    // frame. The pad button counts as one more holder beside the real key.
    for (const KeyBinding& kb : bindings_.keys)
        for (int b : kb.gamepadButtons) {
            if (pad_[b].down) QueueKey(kb.key, true);
            if (pad_[b].up) QueueKey(kb.key, false);
        }
    ApplyOps(keys_, keyQueue_);
    mouseDelta_ = pendingMotion_;
    pendingMotion_ = {0, 0};

    // Layers nobody has asked for yet have no reader to feed (and no service may be made while the
    // engine walks its services).
    Engine& engine = Engine::Current();
    // Indexed by int(InputLayerId), so the order here must match the enum's.
    InputLayer* layers[2] = {engine.FindService<VirtualInput>(), engine.FindService<TouchInput>()};
    // The source with the largest magnitude wins and nothing is summed; on a tie the earlier one
    // stays. Opposite keys cancel to 0. A key at 1 beats a stick at 0.5, but 20 pixels of mouse
    // movement at 0.1 give 2 and beat the key. The value is written even when it is 0, otherwise
    // the layer would keep the last deflection.
    for (const AxisBinding& a : bindings_.axes) {
        float keys = (AnyHeld(a.positive) ? 1.f : 0.f) - (AnyHeld(a.negative) ? 1.f : 0.f);
        float value = keys;
        if (a.gamepadAxis >= 0) {
            float g = GamepadValue(a.gamepadAxis) * a.gamepadScale * (a.invertGamepad ? -1.f : 1.f);
            if (std::fabs(g) > std::fabs(value)) value = g;
        }
        if (a.mouseAxis >= 0 && (a.mouseButton == KeyCode::None || Key(a.mouseButton).held)) {
            float m = mouseDelta_[a.mouseAxis] * a.mouseSensitivity;
            if (std::fabs(m) > std::fabs(value)) value = m;
        }
        for (InputLayerId id : a.layers)
            if (InputLayer* layer = layers[int(id)]) layer->SetDeviceAxis(a.name, value);
    }
    for (const ButtonBinding& b : bindings_.buttons) {
        // Only edges are passed on, since pressing again for a key that is merely held would add
        // holders. Presses go out before releases: when one key goes down as another comes up, the
        // holders go 1, 2, 1 and the button stays held.
        int pressed = 0, released = 0;
        for (KeyCode k : b.keys) {
            pressed += Key(k).down;
            released += Key(k).up;
        }
        for (int g : b.gamepadButtons) {
            pressed += pad_[g].down;
            released += pad_[g].up;
        }
        if (!pressed && !released) continue;
        for (InputLayerId id : b.layers) {
            InputLayer* layer = layers[int(id)];
            if (!layer) continue;
            // Each key is one holder of the button, so J and the mouse together release only when both let go.
            for (int i = 0; i < pressed; ++i) layer->Press(b.name);
            for (int i = 0; i < released; ++i) layer->Release(b.name);
        }
    }
}

static DeviceInput& Devices() { return Engine::Current().GetService<DeviceInput>(); }

bool Input::GetKey(KeyCode k) { return Devices().GetKey(k); }
bool Input::GetKeyDown(KeyCode k) { return Devices().GetKeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { return Devices().GetKeyUp(k); }
// Follows the pointer as motion events arrive, while key states change only in PollInput.
Vector3 Input::mousePosition() {
    Vector2 p = Devices().mousePosition();
    return {p.x, p.y, 0.f};
}

}  // namespace engine
