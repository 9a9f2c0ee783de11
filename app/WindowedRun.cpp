// The windowed run: opens the window, installs the GL renderer, then loops — SDL events into the
// engine's services, the script runner's tick, one frame, the swap — paced by the application's
// target frame rate and vertical-synchronisation setting.
#include "WindowedRun.h"

#include <SDL.h>

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/app/Screen.h"
#include "platform/app/SystemInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderService.h"
#include "platform/render/Window.h"

namespace app {
namespace {

// Losing focus pauses game time, as a phone game does when it goes to the background; regaining it
// restores the scale it had. (The audio service holds the sound by itself on the same events.)
class FocusPause {
public:
    void Lost() {
        if (paused_) return;
        paused_ = true;
        keptScale_ = engine::Time::timeScale;
        engine::Time::timeScale = 0.f;
    }
    void Gained() {
        if (!paused_) return;
        paused_ = false;
        // Game code may have changed the scale while in the background (a menu starting); that wins.
        if (engine::Time::timeScale == 0.f) engine::Time::timeScale = keptScale_;
    }

private:
    bool paused_ = false;
    float keptScale_ = 1.f;
};

double Seconds(Uint64 ticks) { return double(ticks) / double(SDL_GetPerformanceFrequency()); }

}  // namespace

int RunWindowed(engine::Engine& engine, const WindowOptions& options, const std::function<bool()>& beforeFrame) {
    engine::WindowSettings ws;
    ws.width = std::max(options.width, 1);
    ws.height = std::max(options.height, 1);
    ws.fullscreen = options.fullscreen;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(ws, &error);
    if (!window) {
        engine::Log::Error("Cannot open a window: " + error);
        return 1;
    }
    engine::SystemInfo::SetGraphicsDevice(window->glRenderer(), window->graphicsMemoryMB());
    engine::Screen::SetFullScreen(options.fullscreen);
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window->sdl());
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
        engine::Screen::SetCurrentResolution({mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 60});
    float ddpi = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) engine::Screen::SetDpi(ddpi);
    engine::RenderService& renderer = engine.SetService<engine::RenderService>(std::make_unique<engine::RenderService>());
    if (window->softwareRenderer()) renderer.flushTriangles = engine::RenderService::kSoftwareFlushTriangles;

    FocusPause focus;
    int appliedVsync = -1;
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 frameStart = last;
    while (!engine.quitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) engine.Quit();
            if (e.type == SDL_WINDOWEVENT) {
                window->HandleEvent(e);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focus.Lost();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus.Gained();
            }
            engine.DispatchSdlEvent(e);
        }
        if (engine.quitRequested()) break;
        if (beforeFrame && !beforeFrame()) break;

        int vsync = std::clamp(engine::Application::vSyncCount(), 0, 1);
        if (vsync != appliedVsync) {
            // Xvfb and some drivers refuse to switch; the frame cap below still paces the loop.
            if (!window->SetSwapInterval(vsync))
                engine::Log::Info(std::string("vertical synchronisation cannot be changed here: ") + SDL_GetError());
            appliedVsync = vsync;
        }

        Uint64 now = SDL_GetPerformanceCounter();
        float dt = float(Seconds(now - last));
        last = now;
        frameStart = now;
        engine.Frame(dt);
        window->Swap();

        // Frame cap: the target rate when vsync is off; a minimised window (nothing to show) is
        // held to 30 frames per second so it does not spin a core.
        int target = engine::Application::targetFrameRate();
        double period = 0.0;
        if (window->minimized()) period = 1.0 / 30.0;
        else if (target > 0 && vsync == 0) period = 1.0 / double(target);
        if (period > 0.0) {
            double until = Seconds(frameStart) + period;
            double left = until - Seconds(SDL_GetPerformanceCounter());
            if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000.0));
            while (Seconds(SDL_GetPerformanceCounter()) < until) {
            }
        }
    }
    // The renderer's GL objects go while the context still exists.
    renderer.ReleaseGl();
    window.reset();
    return 0;
}

}  // namespace app
