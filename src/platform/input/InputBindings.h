// Desktop and gamepad bindings into the named-input layers, read from content/input/bindings.json:
//   {"axes": [{"layers": ["Virtual"], "name": "Horizontal", "negative": ["A", "LeftArrow"],
//              "positive": ["D", "RightArrow"], "gamepadAxis": "leftx", "invertGamepad": false,
//              "mouse": "x", "mouseButton": "Mouse1", "mouseSensitivity": 0.1, "gamepadScale": 1}],
//    "buttons": [{"layers": ["Virtual"], "name": "Jump", "keys": ["Space"], "gamepad": ["a"]}],
//    "keys": [{"key": "Escape", "gamepad": ["back"]}]}
// Gamepad names are SDL's game-controller names ("a", "back", "leftx", "righty" ...).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/input/InputLayer.h"
#include "platform/input/KeyCode.h"

namespace engine {

struct AxisBinding {
    std::vector<InputLayerId> layers;
    std::string name;
    std::vector<KeyCode> negative, positive;  // keys giving -1 and +1
    int gamepadAxis = -1;                     // SDL_GameControllerAxis, -1 none
    bool invertGamepad = false;               // stick up reads +1 when set (SDL's y grows downwards)
    float gamepadScale = 1.f;                 // axis value at full deflection, > 0
    int mouseAxis = -1;                       // 0 x, 1 y, -1 none
    KeyCode mouseButton = KeyCode::None;      // mouse movement counts only while it is held; None: always
    float mouseSensitivity = 0.1f;            // axis units per pixel of movement in one frame, > 0
};

struct ButtonBinding {
    std::vector<InputLayerId> layers;
    std::string name;
    std::vector<KeyCode> keys;
    std::vector<int> gamepadButtons;  // SDL_GameControllerButton
};

// A gamepad button that stands for a key (the back button for Escape).
struct KeyBinding {
    KeyCode key = KeyCode::None;
    std::vector<int> gamepadButtons;
};

struct InputBindings {
    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;
    std::vector<KeyBinding> keys;

    // Parses the bindings; entries with unknown names are skipped with an error line naming
    // `displayPath` and the entry, the rest still bind.
    static InputBindings FromJson(const nlohmann::json& j, const std::string& displayPath);
    // Reads a file; a missing or unreadable file logs an error and binds nothing.
    static InputBindings Load(const std::string& fullPath, const std::string& displayPath);
};

}  // namespace engine
