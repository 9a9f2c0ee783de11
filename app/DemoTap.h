// The demo bot's finger: taps an on-screen button at its centre through the UI event system, the way
// the script's `click` does, and only when a person could (shown, interactable, not covered). Finding
// a button by its path allocates; tapping one already found does not.
#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace app {

// The button at `path` (see FindObjectByPath), or null.
engine::GameObject* FindButton(const std::string& path);
// Taps `button` in the coming frame; false, with `why` set, when a person could not tap it now.
bool TapButton(engine::GameObject& button, std::string* why = nullptr);

}  // namespace app
