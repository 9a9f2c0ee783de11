/*
 * Opens an SDL window with an OpenGL context and tracks its size in pixels. Open works in a fixed
 * order, as each step needs the one before: video driver, attributes, window, context, then
 * questions to GL. From then on size events go through HandleEvent to RefreshSize, which stores
 * the new size and passes it to Screen.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/app/Screen.h"
#include "platform/core/Engine.h"

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // Without an X display SDL would fail outright; its offscreen driver gives a real GL context
    // through an EGL pbuffer instead.
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset.
        return !v || !*v;
    };
    // All three must be unset, so a driver chosen through SDL_VIDEODRIVER is respected. The hint
    // has to come before the video system starts, which is when SDL picks its driver.
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start the video system");

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (!w->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("cannot open a window");
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    // The message is built before `w` is destroyed on return; its destructor then closes the
    // window.
    if (!w->context_) return fail("cannot create an OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(w->window_, w->context_);
    w->videoDriver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // glGetString answers only with a current context, hence after SDL_GL_MakeCurrent. It may
    // return null, which a std::string cannot be built from.
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    w->glRenderer_ = str(GL_RENDERER);
    w->glVersion_ = str(GL_VERSION);
    // Gives the window a size before the first event arrives.
    w->RefreshSize();
    return w;
}

Window::~Window() {
    // The context goes before the window it draws to.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    // An off-screen pbuffer has no real swap to hold the frames back: without a wait here the
    // software driver queues frame after frame of commands and memory grows by megabytes a second.
    if (videoDriver_ == "offscreen") glFinish();
}

bool Window::softwareRenderer() const {
    // Looked for anywhere in the text, with exact case, since drivers usually add versions and
    // other details to the name.
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader"})
        if (glRenderer_.find(name) != std::string::npos) return true;
    return false;
}

// 0 swaps at once and 1 waits for the screen's refresh; false means the driver refused the
// interval.
bool Window::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

bool Window::RefreshSize() {
    int w = 0, h = 0;
    // On a high-DPI screen this can exceed the window size: 800 x 600 at a scale of 2 gives 1600 x
    // 1200. The window size serves only when no drawable size is reported.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    // A minimised window reports 0 x 0: keep the last size so projections stay finite.
    if (w <= 0 || h <= 0) return false;
    bool changed = w != drawableW_ || h != drawableH_;
    drawableW_ = w;
    drawableH_ = h;
    // Sent even when nothing changed, so an engine that became current after the previous call
    // still gets the size.
    if (Engine::HasCurrent()) Screen::SetSize(w, h);
    return changed;
}

bool Window::HandleEvent(const SDL_Event& e) {
    // Events of other windows are left alone.
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window_)) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // True only if the pixel size really changed. One resize can send both RESIZED and
            // SIZE_CHANGED, and the second then returns false.
            return RefreshSize();
        default:
            return false;
    }
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    // 0 stands for an unknown rate, which is also what SDL reports for a mode without one.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

int Window::graphicsMemoryMB() const {
    // NVIDIA's and AMD's extensions report kilobytes; other drivers keep it to themselves.
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        // Starts at 0 so that a query that writes nothing reads as unknown.
        GLint kb = 0;
        glGetIntegerv(0x9047 /* GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX */, &kb);
        return kb / 1024;
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        GLint info[4] = {0, 0, 0, 0};
        // Fills four values, hence the array; the first is the free memory at this moment, so it
        // can differ between calls.
        glGetIntegerv(0x87FC /* GL_TEXTURE_FREE_MEMORY_ATI */, info);
        return info[0] / 1024;
    }
    return 0;
}

// The flags are read afresh on each call, so no event has to be handled first to keep a stored
// state right.
bool Window::minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

}  // namespace engine
