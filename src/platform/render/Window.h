// The game's window: SDL2, resizable, optionally full screen, high-DPI aware, with an OpenGL 3.3 core
// context (libepoxy loads the entry points). Made once by the windowed run before the first frame.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowSettings {
    std::string title = "Ironhorn";
    int width = 1280;       // window size in screen points, > 0
    int height = 720;       // screen points, > 0
    bool fullscreen = false;  // desktop-sized full screen
    bool hidden = false;      // tests and benchmarks that only read pixels back
};

class Window {
public:
    // Opens the window and its GL context; null with `error` filled when the machine has neither
    // a display nor an offscreen driver.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    void Swap();
    // 0 off, 1 every refresh; false when the driver refuses (Xvfb refuses 0: harmless).
    bool SetSwapInterval(int interval);

    // Size of what GL draws into, pixels (larger than the window's points on high-DPI screens).
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    // Re-reads the drawable size after a resize; returns true when it changed.
    bool RefreshSize();
    // Resize and focus events; returns true when the event changed the drawable size.
    bool HandleEvent(const SDL_Event& e);

    const std::string& glRenderer() const { return glRenderer_; }
    const std::string& glVersion() const { return glVersion_; }
    // True for Mesa's CPU rasterisers (llvmpipe, softpipe) and SwiftShader: GL drawn by the CPU,
    // whose costs (every fragment, every flush) differ from a GPU's.
    bool softwareRenderer() const;
    const std::string& videoDriver() const { return videoDriver_; }
    // Refresh rate of the display the window is on, Hz (0 when unknown).
    int refreshRate() const;
    // Dedicated graphics memory, MB, when the driver tells (0 when unknown, as with Mesa).
    int graphicsMemoryMB() const;
    bool minimized() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableW_ = 0, drawableH_ = 0;
    std::string glRenderer_, glVersion_, videoDriver_;
};

}  // namespace engine
