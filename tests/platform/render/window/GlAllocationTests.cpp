// A steady windowed frame (3D pass, shadow map, effects) makes no heap allocation of its own once
// the caches are warm, with animated skinned meshes too. The GL driver's own mallocs are not
// counted: only operator new is.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/RegisterAnimationTypes.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Model.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Window.h"
#include "testkit/TestKit.h"

namespace {
// Shared by both tests and created stopped, so loading scenes and opening windows stay out of the
// count.
testkit::AllocationCounter g_counter(/*start=*/false);
}  // namespace

namespace {

using namespace engine;

// Heap allocations over 30 drawn and swapped frames, after 30 frames that let the renderer and the
// driver settle.
long SteadyFrameAllocations(Engine& engine, Window& window) {
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.f / 60.f);
        window.Swap();
    }
    // Reset comes before Resume so that a count left by an earlier test does not carry over.
    g_counter.Reset();
    g_counter.Resume();
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.f / 60.f);
        window.Swap();
    }
    // Paused before the count is read, so what the caller allocates afterwards, such as test
    // output, is not added.
    g_counter.Pause();
    return g_counter.count();
}

TEST(GlFrame, ASteadyRenderedFrameAllocatesNothing) {
    // The asset cache and the clock are static and outlive a test, so each test starts them
    // afresh.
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
    EXPECT_EQ(SteadyFrameAllocations(engine, *window), 0);
    // Guards the zero above: a frame that drew nothing could also pass without allocating.
    EXPECT_GT(renderer.lastFrame().drawCalls, 0);
    // GL objects can only be deleted while their context exists, so the renderer lets go of them
    // before the window closes. The engine, declared earlier, outlives the window and would be too
    // late.
    renderer.ReleaseGl();
    window.reset();
    Assets::ClearCache();
}

TEST(GlFrame, ASteadyFrameOfAnimatedSkinnedMeshesAllocatesNothing) {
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
    RegisterAnimationTypes();
    std::string error;
    auto window = Window::Open(WindowSettings{}, &error);
    if (!window) GTEST_SKIP() << error;
    auto& renderer = engine.SetService<RenderService>(std::make_unique<RenderService>());
    Scene& scene = engine.scenes().CreateScene("Lit");
    ContentLoader::LoadScene(scene, "scenes/Lit.json");
    auto model = Assets::Load<Model>("models/Bender.gltf");
    // One controller serves all twelve animators. The clip loops, so the meshes keep moving
    // through the counted frames.
    auto controller = AnimatorController::FromJson(R"({"clips": {"Sway": {"path": "models/Bender.gltf#Sway", "loop": true}},
        "layers": [{"name": "Base Layer", "states": [{"name": "Sway", "clip": "Sway"}]}]})");
    // Rows of four, 1.5 apart: i = 5 stands at x = -0.5, z = 1.5. Speeds run from 0.8 to 1.35, so
    // the poses drift apart and the copies do not share one pose.
    for (int i = 0; i < 12; ++i) {
        GameObject* root = model->Instantiate(scene);
        root->transform().SetPosition({float(i % 4) * 1.5f - 2.f, 0, float(i / 4) * 1.5f});
        auto* a = root->AddComponent<Animator>();
        a->controller = controller;
        a->speed = 0.8f + 0.05f * float(i);
    }
    EXPECT_EQ(SteadyFrameAllocations(engine, *window), 0);
    // Shows that the skinned path really ran in the last frame, since the scene's rigid models
    // alone would satisfy a plain draw call count.
    EXPECT_GT(renderer.lastFrame().skinnedDrawCalls, 0);
    renderer.ReleaseGl();
    window.reset();
    Assets::ClearCache();
}

}  // namespace
