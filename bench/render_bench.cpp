// Frame cost of the GL renderer under software GL at 1280 x 720: a city of 2,000 boxes and 50
// walking characters (robot models whose limbs swing every frame), with soft (2), hard (1) and no (0)
// shadows and two shadow map sizes; and 50 skinned characters bent by their animators (GPU
// skinning, four joints per vertex), with and without shadows, and the same herd headless (posing and
// the renderer's CPU share, no GL).
// Run it with a display: xvfb-run -a -s "-screen 0 1280x720x24" build/<dir>/bench/render_bench
// (or with no DISPLAY at all, when SDL falls back to its offscreen EGL driver).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "kit/HeapCount.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/RegisterAnimationTypes.h"
#include "platform/app/Screen.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Window.h"

namespace {

using namespace engine;

// Walks in a circle and swings arms and legs, so every limb's transform changes every frame.
class Walker : public Component {
public:
    // City starts each walker at a different phase, 0.7 radians apart, so the limbs of the crowd
    // are not all at the same angle in a frame. At 1.5 radians per second one lap takes about 4.2
    // seconds.
    float phase = 0.f;   // radians
    float radius = 4.f;  // metres
    Vector3 centre{0};
    // Each limb is optional: Update skips a null pointer, so a model without that part still
    // walks. The transforms belong to the instantiated model, not to this component.
    Transform *leftArm = nullptr, *rightArm = nullptr, *leftLeg = nullptr, *rightLeg = nullptr;
    void Update() override {
        phase += Time::deltaTime * 1.5f;
        transform().SetPosition(centre + Vector3(std::cos(phase), 0, std::sin(phase)) * radius);
        // The yaw is the negative phase so that local +z follows the circle. At phase pi/2 the
        // walker is at centre + (0, 0, radius) and moving toward -x, and a yaw of -90 degrees
        // turns +z to -x.
        transform().SetEulerAngles({0, -phase * Mathf::Rad2Deg, 0});
        // Six full swings per lap, up to 35 degrees either way. The left arm and right leg share
        // one sign and the other pair takes the opposite, as in a normal stride.
        float swing = std::sin(phase * 6.f) * 35.f;
        if (leftArm) leftArm->SetLocalEulerAngles({swing, 0, 0});
        if (rightArm) rightArm->SetLocalEulerAngles({-swing, 0, 0});
        if (leftLeg) leftLeg->SetLocalEulerAngles({-swing, 0, 0});
        if (rightLeg) rightLeg->SetLocalEulerAngles({swing, 0, 0});
    }
    FIELDS(Walker)
};

// Owns a windowed engine and the whole scene for one benchmark run. If the window can't be opened,
// the constructor returns before it creates the renderer and scene, leaving window and renderer
// null, so callers must test window before they run a frame. The renderer pointer is borrowed: the
// engine owns the service.
struct City {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Window> window;
    RenderService* renderer = nullptr;
    std::string error;

    explicit City(LightShadows shadows) {
        EngineConfig cfg;
        cfg.contentDir = std::string(IRONHORN_SOURCE_DIR) + "/content";
        cfg.headless = false;
        engine = std::make_unique<Engine>(cfg);
        ContentLoader::RegisterCoreAssets();
        RegisterRenderTypes();
        WindowSettings ws;
        ws.title = "Ironhorn render benchmark";
        window = Window::Open(ws, &error);
        if (!window) return;
        // With a swap interval of 0, Swap doesn't wait for the display's refresh, which would
        // otherwise hide the real cost of a frame.
        window->SetSwapInterval(0);
        renderer = &engine->SetService<RenderService>(std::make_unique<RenderService>());
        Scene& s = engine->scenes().CreateScene("City");

        GameObject* cam = s.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->farClipPlane = 400.f;
        cam->transform().SetPosition({0, 35, -75});
        cam->transform().SetEulerAngles({25, 0, 0});
        GameObject* sun = s.CreateObject("Sun");
        auto* light = sun->AddComponent<Light>();
        light->shadows = shadows;
        sun->transform().SetEulerAngles({50, 30, 0});

        // All boxes share this one mesh and two materials, so the scene measures the cost of many
        // objects rather than of many resources.
        auto box = Primitives::Box({2, 4, 2});
        auto concrete = std::make_shared<Material>("Concrete");
        concrete->color = {0.7f, 0.7f, 0.72f, 1};
        auto glass = std::make_shared<Material>("Glass");
        glass->color = {0.4f, 0.55f, 0.7f, 1};
        auto ground = s.CreateObject("Ground")->AddComponent<MeshRenderer>();
        ground->mesh = Primitives::Plane({300, 300});
        ground->SetSharedMaterial(std::make_shared<Material>("Asphalt"));
        ground->sharedMaterial()->color = {0.3f, 0.32f, 0.3f, 1};
        // The grid has 50 columns and 40 rows, 5 units apart. Box 0 is at x -122.5, z -60 and box
        // 1999 (column 49, row 39) at x 122.5, z 135.
        for (int i = 0; i < 2000; ++i) {
            GameObject* g = s.CreateObject("Box");
            g->transform().SetPosition({float(i % 50) * 5.f - 122.5f, 2.f, float(i / 50) * 5.f - 60.f});
            auto* r = g->AddComponent<MeshRenderer>();
            r->mesh = box;
            // Every third box is glass, starting with box 0, which gives 667 glass and 1,333
            // concrete. Creation order therefore keeps switching material, which a renderer has to
            // sort or pay for.
            r->SetSharedMaterial(i % 3 ? concrete : glass);
        }
        auto robot = Assets::Load<Model>("models/Robot.gltf");
        for (int i = 0; i < 50; ++i) {
            GameObject* root = robot->Instantiate(s);
            auto* w = root->AddComponent<Walker>();
            w->phase = float(i) * 0.7f;
            // Centres are 9 units apart and each circle has a radius of 2, so neighbouring paths
            // stay at least 5 units apart. Walker 23, in column 3 and row 2, circles around x -13,
            // z -32.
            w->centre = {float(i % 10) * 9.f - 40.f, 0.f, float(i / 10) * 9.f - 50.f};
            w->radius = 2.f;
            Transform& t = root->transform();
            w->leftArm = t.Find("Torso/LeftArm");
            w->rightArm = t.Find("Torso/RightArm");
            w->leftLeg = t.Find("LeftLeg");
            w->rightLeg = t.Find("RightLeg");
        }
    }
    // The order matters. GL objects have to be released while the window's context still exists,
    // and the renderer pointer is valid only until the engine is destroyed. The asset cache
    // outlives a City, so it is cleared by hand; the next run then starts without resources from
    // this one. The renderer is null here if the window never opened.
    ~City() {
        if (renderer) renderer->ReleaseGl();
        window.reset();
        engine.reset();
        Assets::ClearCache();
    }
};

// The first argument is cast straight to LightShadows and the second is the shadow map size, set
// before the first frame is drawn. Google Benchmark may call this function several times while it
// looks for an iteration count, and each call builds and tears down its own City.
void BM_CityFrame(benchmark::State& state) {
    City city(LightShadows(state.range(0)));
    if (city.renderer) city.renderer->shadowMapSize = int(state.range(1));
    if (!city.window) {
        state.SkipWithError(("no GL window: " + city.error).c_str());
        return;
    }
    for (int i = 0; i < 5; ++i) {  // uploads and shader compilation out of the measurement
        city.engine->Frame(1.f / 60.f);
        city.window->Swap();
    }
    for (auto _ : state) {
        city.engine->Frame(1.f / 60.f);
        city.window->Swap();
    }
    // These figures describe the last frame only, not an average over the run. The fps counter is
    // a rate: 300 iterations in 3 seconds report 100.
    const RenderService::FrameStats& st = city.renderer->lastFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["shadow_draws"] = st.shadowDrawCalls;
    state.counters["visible"] = st.visibleRenderers;
    state.counters["triangles"] = double(st.triangles);
    state.SetLabel(city.window->glRenderer() + " via " + city.window->videoDriver() + ", " +
                   std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()));
}
// Timing goes by the wall clock because a software GL driver may rasterise on threads of its own,
// whose work the main thread's CPU time would miss. The fps rate uses the same clock.
BENCHMARK(BM_CityFrame)->ArgNames({"shadows", "map"})->Args({2, 1024})->Args({1, 1024})->Args({1, 512})->Args({0, 0})->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// 50 skinned models (the render fixtures' Bender: 426 vertices, four joints, two materials), each
// swaying by its own Animator at its own speed, over a ground plane. Windowed: drawn by GPU skinning;
// headless: no window and no GL, the frame poses the joints and the bench adds the renderer's CPU
// share (posed bounds and joint palette of every character).
struct Herd {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Window> window;
    RenderService* renderer = nullptr;
    // One entry per character, borrowed from the scene, so the pointers are valid only while the
    // engine lives. The headless benchmark walks this list to do the renderer's part itself.
    std::vector<SkinnedMeshRenderer*> skins;
    std::string error;

    // Without a window the scene is built just the same, but window and renderer stay null. A
    // windowed herd whose window fails to open returns before the scene is made, with skins empty.
    Herd(bool windowed, LightShadows shadows) {
        EngineConfig cfg;
        cfg.contentDir = std::string(IRONHORN_SOURCE_DIR) + "/tests/fixtures/render";
        cfg.headless = !windowed;
        engine = std::make_unique<Engine>(cfg);
        ContentLoader::RegisterCoreAssets();
        RegisterRenderTypes();
        RegisterAnimationTypes();
        if (windowed) {
            WindowSettings ws;
            ws.title = "Ironhorn skinning benchmark";
            window = Window::Open(ws, &error);
            if (!window) return;
            window->SetSwapInterval(0);
            renderer = &engine->SetService<RenderService>(std::make_unique<RenderService>());
        }
        Scene& s = engine->scenes().CreateScene("Herd");
        GameObject* cam = s.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->farClipPlane = 200.f;
        cam->transform().SetPosition({0, 9, -22});
        cam->transform().SetEulerAngles({20, 0, 0});
        GameObject* sun = s.CreateObject("Sun");
        sun->AddComponent<Light>()->shadows = shadows;
        sun->transform().SetEulerAngles({50, 30, 0});
        auto ground = s.CreateObject("Ground")->AddComponent<MeshRenderer>();
        ground->mesh = Primitives::Plane({80, 80});
        ground->SetSharedMaterial(std::make_shared<Material>("Sand"));
        ground->sharedMaterial()->color = {0.7f, 0.62f, 0.45f, 1};
        auto model = Assets::Load<Model>("models/Bender.gltf");
        // One controller serves all 50 animators. It has a single looping state and no
        // transitions, so the animation work stays the same from frame to frame.
        auto controller = AnimatorController::FromJson(R"({"clips": {"Sway": {"path": "models/Bender.gltf#Sway", "loop": true}},
            "layers": [{"name": "Base Layer", "states": [{"name": "Sway", "clip": "Sway"}]}]})");
        for (int i = 0; i < 50; ++i) {
            GameObject* root = model->Instantiate(s);
            root->transform().SetPosition({float(i % 10) * 3.f - 13.5f, 0.f, float(i / 10) * 3.f - 4.f});
            // 37 and 360 have no common factor, so the 50 headings all differ: character 10 is
            // turned 370 degrees, which is 10.
            root->transform().SetEulerAngles({0, float(i) * 37.f, 0});
            auto* a = root->AddComponent<Animator>();
            a->controller = controller;
            // Speeds run from 0.6 to 1.58, so the characters drift out of step and their poses
            // can't be shared.
            a->speed = 0.6f + 0.02f * float(i);
            skins.push_back(root->GetComponentInChildren<SkinnedMeshRenderer>());
        }
    }
    // Tears down in the same order as City, for the same reasons. In a headless herd the renderer
    // and window are null, and only the engine and the cache are left to clear.
    ~Herd() {
        if (renderer) renderer->ReleaseGl();
        window.reset();
        engine.reset();
        Assets::ClearCache();
    }
};

void BM_SkinnedCharacters50(benchmark::State& state) {
    Herd herd(true, LightShadows(state.range(0)));
    if (!herd.window) {
        state.SkipWithError(("no GL window: " + herd.error).c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) {  // vectors and GL buffers reach their steady sizes
        herd.engine->Frame(1.f / 60.f);
        herd.window->Swap();
    }
    long long allocs = 0;  // counted around the frame only, not the benchmark loop's own
    for (auto _ : state) {
        const long long heap = benchkit::HeapAllocations();
        herd.engine->Frame(1.f / 60.f);
        herd.window->Swap();
        allocs += benchkit::HeapAllocations() - heap;
    }
    const RenderService::FrameStats& st = herd.renderer->lastFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["skinned_draws"] = st.skinnedDrawCalls;
    state.counters["triangles"] = double(st.triangles);
    state.counters["allocs/frame"] = double(allocs) / double(state.iterations());
    state.SetLabel(herd.window->glRenderer() + " via " + herd.window->videoDriver());
}
BENCHMARK(BM_SkinnedCharacters50)->ArgNames({"shadows"})->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_SkinnedCharacters50Headless(benchmark::State& state) {
    Herd herd(false, LightShadows::Soft);
    // Kept outside the lambda so its capacity survives from frame to frame. Once the warm-up has
    // grown it, clear and resize need no new memory, and allocs/frame shows what the engine and
    // the posing allocate.
    std::vector<Matrix4> palette;
    Bounds b;
    auto frame = [&] {
        herd.engine->Frame(1.f / 60.f);
        palette.clear();
        for (SkinnedMeshRenderer* r : herd.skins) {
            r->WorldBounds(b);
            // The start is kept as an index because resize may move the buffer; the pointer is
            // formed only afterwards. With four joints each, the third character starts at 8 and
            // the whole herd fills 200 matrices.
            const size_t first = palette.size();
            palette.resize(first + size_t(r->jointCount()));
            r->ComputeJointMatrices(palette.data() + first);
        }
        // Nothing else reads the matrices or bounds inside the loop, so this stops the compiler
        // from dropping the work that produces them.
        benchmark::DoNotOptimize(palette.data());
        benchmark::DoNotOptimize(b);
    };
    for (int i = 0; i < 5; ++i) frame();
    long long allocs = 0;
    for (auto _ : state) {
        const long long heap = benchkit::HeapAllocations();
        frame();
        allocs += benchkit::HeapAllocations() - heap;
    }
    state.counters["allocs/frame"] = double(allocs) / double(state.iterations());
    state.counters["joints"] = double(palette.size());
}
BENCHMARK(BM_SkinnedCharacters50Headless)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
