// The engine and GL window the real-window tests draw in: a windowed (not headless) engine on the
// render fixtures' content and a window on Xvfb or SDL's offscreen driver, with the render service
// set. Without a display and without the offscreen driver the test is skipped.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Window.h"
#include "testkit/TestKit.h"

namespace engine {

inline bool HasOffscreenDriver() {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (std::string(SDL_GetVideoDriver(i)) == "offscreen") return true;
    return false;
}

class WindowFixture : public ::testing::Test {
protected:
    // Opens the engine and a window titled `title`. A SetUp that calls it returns when the test
    // was skipped or failed (IsSkipped() / HasFatalFailure()).
    void OpenWindow(const char* title) {
        Assets::ClearCache();
        Time::Reset();
        EngineConfig cfg;
        cfg.contentDir = testkit::FixturePath("render");
        cfg.dataDir = data_.path();
        cfg.headless = false;
        engine_ = std::make_unique<Engine>(cfg);
        ContentLoader::RegisterCoreAssets();
        RegisterRenderTypes();
        WindowSettings ws;
        ws.title = title;
        std::string error;
        window_ = Window::Open(ws, &error);
        const char* display = std::getenv("DISPLAY");
        if (!window_ && !(display && *display) && !HasOffscreenDriver())
            GTEST_SKIP() << "no display and no offscreen video driver: " << error;
        ASSERT_TRUE(window_) << error;
        renderer_ = &engine_->SetService<RenderService>(std::make_unique<RenderService>());
    }
    void TearDown() override {
        if (renderer_) renderer_->ReleaseGl();
        window_.reset();
        engine_.reset();
        Assets::ClearCache();
    }

    testkit::TempDir data_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Window> window_;
    RenderService* renderer_ = nullptr;
};

}  // namespace engine
