// Frame cost of the engine core: 10,000 objects, each with one updating component.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

using namespace engine;

namespace {

class Spinner : public Component {
public:
    float angle = 0;  // degrees
    void Update() override { angle += 90.f * Time::deltaTime; }
    FIELDS(Spinner, angle)
};

void BM_FrameWithUpdatingObjects(benchmark::State& state) {
    Engine e;
    Scene& scene = e.scenes().CreateScene("Bench");
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) scene.CreateObject("Spinner")->AddComponent<Spinner>();
    e.Frame(1.f / 60.f);
    for (auto _ : state) e.Frame(1.f / 60.f);
    state.counters["ns_per_component"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TransformMoveAndRead(benchmark::State& state) {
    Engine e;
    Scene& scene = e.scenes().CreateScene("Bench");
    auto* root = scene.CreateObject("Root");
    Transform* leaf = &root->transform();
    for (int i = 0; i < 5; ++i) leaf = &scene.CreateObject("Child", leaf)->transform();
    float x = 0;
    for (auto _ : state) {
        root->transform().SetPosition(Vector3(x += 0.01f, 0, 0));
        benchmark::DoNotOptimize(leaf->position());
    }
}
BENCHMARK(BM_TransformMoveAndRead);

// Unloading a scene of n objects (half of them children), as a scene switch does.
void BM_SceneUnload(benchmark::State& state) {
    Engine e;
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Scene& scene = e.scenes().CreateScene("Bench");
        for (int i = 0; i < n / 2; ++i) {
            GameObject* parent = scene.CreateObject("Parent");
            scene.CreateObject("Child", &parent->transform())->AddComponent<Spinner>();
        }
        state.ResumeTiming();
        scene.DestroyAll();
    }
}
BENCHMARK(BM_SceneUnload)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
