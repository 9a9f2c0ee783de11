// The windowed loop: it opens the window, installs the renderer, and pauses game time and sound
// while the window is in the background.
#include <gtest/gtest.h>

#include <SDL.h>

#include "WindowedRun.h"
#include "platform/app/SystemInfo.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/RenderService.h"
#include "testkit/TestKit.h"

namespace {

using namespace engine;

void PushFocus(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    SDL_PushEvent(&e);
}

TEST(WindowedRun, LosingFocusPausesTimeAndSoundAndRegainingRestoresThem) {
    Time::Reset();
    testkit::TempDir data;
    EngineConfig cfg;
    cfg.dataDir = data.path();
    cfg.headless = false;
    Engine engine(cfg);
    engine.scenes().CreateScene("Empty");
    AudioSystem& audio = engine.GetService<AudioSystem>();
    Time::timeScale = 0.5f;  // slow motion when the player switches away

    int frame = 0;
    std::vector<std::string> seen;
    int code = app::RunWindowed(engine, {false, 640, 360}, [&] {
        ++frame;
        char line[96];
        std::snprintf(line, sizeof line, "scale %.2f sound %s", Time::timeScale, audio.paused() ? "paused" : "on");
        seen.push_back(line);
        if (frame == 2) PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
        if (frame == 4) PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
        return frame < 5;
    });
    ASSERT_EQ(code, 0);
    // The event pushed before frame n is handled before frame n + 1's tick.
    EXPECT_EQ(seen, (std::vector<std::string>{"scale 0.50 sound on", "scale 0.50 sound on", "scale 0.00 sound paused",
                                              "scale 0.00 sound paused", "scale 0.50 sound on"}));
    ASSERT_NE(engine.FindService<RenderService>(), nullptr);
    EXPECT_FALSE(engine.FindService<RenderService>()->ready()) << "GL released with the window";
    EXPECT_NE(SystemInfo::graphicsDeviceName(), "None");
    // Frames are flushed in parts only for a CPU rasteriser (the machines that run these tests have
    // Mesa's); a GPU is left to flush at the swap.
    const bool software = SystemInfo::graphicsDeviceName().find("llvmpipe") != std::string::npos ||
                          SystemInfo::graphicsDeviceName().find("softpipe") != std::string::npos;
    EXPECT_EQ(engine.FindService<RenderService>()->flushTriangles, software ? RenderService::kSoftwareFlushTriangles : 0)
        << SystemInfo::graphicsDeviceName();
    EXPECT_FALSE(bool(AudioListener::pause)) << "the game's own pause flag is left alone";
}

}  // namespace
