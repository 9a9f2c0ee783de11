// Registers the UI components and the sprite asset loader for content, the `click` and `tap`
// commands of the headless runner and the UI part of `dump PATH` / `tree`. Called once at start-up.
#pragma once

namespace engine {
void RegisterUiTypes();
}
