// A steady windowed frame (3D pass, shadow map, effects) makes no heap allocation of its own once
// the caches are warm. The GL driver's own mallocs are not counted: only operator new is.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Window.h"
#include "testkit/TestKit.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

TEST(GlFrame, ASteadyRenderedFrameAllocatesNothing) {
    Assets::ClearCache();
    Time::Reset();
    testkit::TempDir data;
    EngineConfig cfg;
    cfg.contentDir = testkit::FixturePath("render");
    cfg.dataDir = data.path();
    cfg.headless = false;
    Engine engine(cfg);
    ContentLoader::RegisterCoreAssets();
    RegisterRenderTypes();
    std::string error;
    auto window = Window::Open(WindowSettings{}, &error);
    if (!window) GTEST_SKIP() << error;  // the real-window test reports the missing display
    auto& renderer = engine.SetService<RenderService>(std::make_unique<RenderService>());
    ContentLoader::LoadScene(engine.scenes().CreateScene("Lit"), "scenes/Lit.json");
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.f / 60.f);
        window->Swap();
    }
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.f / 60.f);
        window->Swap();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(renderer.lastFrame().drawCalls, 0);
    renderer.ReleaseGl();
    window.reset();
    Assets::ClearCache();
}

}  // namespace
