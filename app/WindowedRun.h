// The windowed run of the game: a real window, input events, frames at the measured frame time.
#pragma once

#include <functional>

namespace engine {
class Engine;
}

namespace app {

struct WindowOptions {
    bool fullscreen = false;
    int width = 1280;   // pixels, > 0
    int height = 720;   // pixels, > 0
};

// Runs frames until the game quits or `beforeFrame` returns false (the script runner's tick,
// called once before every frame). Returns the process exit code.
int RunWindowed(engine::Engine& engine, const WindowOptions& options, const std::function<bool()>& beforeFrame);

}  // namespace app
