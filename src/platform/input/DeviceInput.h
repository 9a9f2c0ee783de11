// Keyboard, mouse and gamepad: key states for game code (Input::GetKey ...) and the bindings that
// feed the named-input layers. A global service; its input phase runs first (order -30). SDL events
// arrive in windowed runs; headless runs and tests inject keys through QueueKey (`key NAME down|up`).
#pragma once

#include <SDL_gamecontroller.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Service.h"
#include "platform/input/ButtonState.h"
#include "platform/input/InputBindings.h"
#include "platform/input/KeyCode.h"

namespace engine {

class DeviceInput : public Service {
public:
    // Loads content/input/bindings.json when the engine has a content folder with one.
    DeviceInput();
    ~DeviceInput() override;
    int order() const override { return -30; }

    void OnSdlEvent(const SDL_Event& e) override;
    void PollInput() override;

    bool GetKey(KeyCode k) const { return Key(k).held; }
    bool GetKeyDown(KeyCode k) const { return Key(k).down; }
    bool GetKeyUp(KeyCode k) const { return Key(k).up; }
    // A key change, applied at the next input phase.
    void QueueKey(KeyCode k, bool down);
    // Mouse movement in pixels (x right, y up), summed until the next input phase.
    void QueueMouseMotion(float dx, float dy);
    // Puts the pointer at a screen point (pixels, bottom-left origin) without any motion, as SDL's
    // motion events do in windowed runs; for scripted mouse input.
    void SetMousePosition(Vector2 p) { mousePosition_ = p; }
    // Gamepad: a button change, applied at the next input phase; an axis value -1..1 at once.
    void QueueGamepadButton(int sdlButton, bool down);
    void SetGamepadAxis(int sdlAxis, float value);

    // How many times a person has used a key, the mouse, a touch screen or a gamepad so far: idle
    // timers and attract modes watch it change. Counted as SDL's events arrive (before the frame
    // that applies them); input a program makes for itself (a bot's taps and sticks) never counts.
    uint64_t uses() const { return uses_; }
    // Input that stands for a person's without coming from a device (a script's tap or key).
    void NoteUse() { ++uses_; }

    Vector2 mousePosition() const { return mousePosition_; }  // pixels, bottom-left origin
    Vector2 mouseDelta() const { return mouseDelta_; }        // pixels moved in this frame

    void SetBindings(InputBindings b) { bindings_ = std::move(b); }
    const InputBindings& bindings() const { return bindings_; }

    // Stick deflection below this counts as rest, 0..1 of full travel.
    static constexpr float kGamepadDeadZone = 0.15f;

private:
    const ButtonState& Key(KeyCode k) const { return keys_[size_t(k)]; }
    bool AnyHeld(const std::vector<KeyCode>& keys) const;
    float GamepadValue(int axis) const;

    struct KeyOp {
        int index;
        bool down;
    };
    std::array<ButtonState, size_t(KeyCode::Count)> keys_{};
    std::array<ButtonState, SDL_CONTROLLER_BUTTON_MAX> pad_{};
    std::array<float, SDL_CONTROLLER_AXIS_MAX> padAxes_{};
    std::vector<KeyOp> keyQueue_, padQueue_;
    Vector2 pendingMotion_{0, 0}, mouseDelta_{0, 0}, mousePosition_{0, 0};
    InputBindings bindings_;
    SDL_GameController* controller_ = nullptr;
    bool controllerSubsystem_ = false;
    uint64_t uses_ = 0;
};

// Key and mouse state as game code asks for it.
class Input {
public:
    static bool GetKey(KeyCode k);      // held
    static bool GetKeyDown(KeyCode k);  // went down in this frame
    static bool GetKeyUp(KeyCode k);    // went up in this frame
    static bool GetMouseButton(int button) { return GetKey(KeyCode(int(KeyCode::Mouse0) + button)); }
    static Vector3 mousePosition();     // pixels, bottom-left origin, z 0
};

// Converts a window position (SDL: top-left origin, window units) into screen pixels with the
// bottom-left origin that the UI and the input layers use.
Vector2 WindowToScreen(unsigned windowId, float x, float y);

}  // namespace engine
