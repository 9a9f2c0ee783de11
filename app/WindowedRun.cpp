// Placeholder windowed loop: an empty SDL window driving the frames until the renderer lands.
#include "WindowedRun.h"

#include <SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace app {

int RunWindowed(engine::Engine& engine, const WindowOptions& options, const std::function<bool()>& beforeFrame) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        engine::Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow("Ironhorn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (!window) {
        engine::Log::Error(std::string("Cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    Uint64 last = SDL_GetPerformanceCounter();
    while (!engine.quitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) engine.Quit();
            engine.DispatchSdlEvent(e);
        }
        if (beforeFrame && !beforeFrame()) break;
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = float(double(now - last) / double(SDL_GetPerformanceFrequency()));
        last = now;
        engine.Frame(dt);
        SDL_Delay(1);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace app
