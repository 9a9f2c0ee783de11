/*
 * Static front for program-wide settings. Frame rate, sleep timeout, platform and identifier live
 * in the current engine's Application service, reached through state(). Time scale, vertical sync,
 * quitting, links and the data path are passed on to the classes that own them.
 */
#include "platform/app/Application.h"

#include <SDL.h>

#include <cassert>

#include "platform/app/QualitySettings.h"
#include "platform/app/UrlOpener.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/io/Paths.h"

namespace engine {

Application& Application::state() { return Engine::Current().GetService<Application>(); }

float Application::timeScale() { return Time::timeScale; }
void Application::SetTimeScale(float scale) {
    assert(scale >= 0.f && "the time scale cannot be negative");
    // With asserts compiled out a negative scale still gets here and is stored as 0, so -0.5 stops
    // time rather than reversing it.
    Time::timeScale = scale < 0.f ? 0.f : scale;
}

int Application::targetFrameRate() { return state().targetFrameRate_; }
void Application::SetTargetFrameRate(int fps) {
    assert((fps == -1 || fps > 0) && "target frame rate: -1 or a positive number of frames per second");
    state().targetFrameRate_ = fps;
}

int Application::vSyncCount() { return QualitySettings::vSyncCount(); }
void Application::SetVSyncCount(int count) { QualitySettings::SetVSyncCount(count); }

int Application::sleepTimeout() { return state().sleepTimeout_; }
void Application::SetSleepTimeout(int timeout) {
    // Kept even without a window, so sleepTimeout() answers the same in a headless run.
    state().sleepTimeout_ = timeout;
    // Only a window's screen saver can be held off; a headless run has none to touch.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // NeverSleep is the one value that holds the saver off; any other turns it back on, and
        // its length is not passed to SDL.
        if (timeout == SleepTimeout::NeverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

RuntimePlatform Application::platform() { return state().platform_; }
void Application::SetPlatform(RuntimePlatform p) { state().platform_ = p; }

const std::string& Application::identifier() { return state().identifier_; }
void Application::SetIdentifier(std::string id) { state().identifier_ = std::move(id); }

void Application::Quit() { Engine::Current().Quit(); }

void Application::OpenURL(const std::string& url) { Engine::Current().GetService<UrlOpener>().Open(url); }

const std::string& Application::persistentDataPath() { return Paths::DataDir(); }

}  // namespace engine
