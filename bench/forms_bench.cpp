// Frame cost of the player's other two forms in the gameplay scene at level 1: the car driving at
// full throttle and the dino running. Each reports heap allocations per frame, which should be 0.
#include <benchmark/benchmark.h>

#include "kit/HeapCount.h"

#include <cstdlib>
#include <filesystem>

#include "RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputLayer.h"
#include "player/Transformation.h"
#include "player/ZebraController.h"
#include "session/GameManager.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// The gameplay scene with the player switched into one form and moving.
struct Level {
    explicit Level(bool car) : data(std::filesystem::temp_directory_path() / "ironhorn_forms_bench"),
                               engine([this] {
                                   EngineConfig c;
                                   c.headless = true;
                                   c.contentDir = std::string(IRONHORN_SOURCE_DIR) + "/content";
                                   c.dataDir = data.string();
                                   return c;
                               }()) {
        std::filesystem::create_directories(data);
        app::RegisterAllTypes();
        Log::SetStderr(false);
        engine.scenes().LoadNow("GamePlay");
        engine.RunFor(0.5f, kFrame);
        Transformation* forms = Transformation::Find();
        car ? forms->TransformOptionOne() : forms->TransformOptionTwo();
        engine.RunFor(2.3f, kFrame);
        LayerOf(InputLayerId::Virtual).SetAxis("Vertical", 1.f);
        if (!car)
            if (auto* z = forms->Dino->GetComponent<ZebraController>()) z->Run();
        engine.RunFor(2.f, kFrame);  // up to speed; caches and pools filled
    }
    ~Level() { LayerOf(InputLayerId::Virtual).SetAxis("Vertical", 0.f); }
    std::filesystem::path data;
    Engine engine;
};

void Frames(benchmark::State& state, bool car) {
    Level level(car);
    long long before = benchkit::HeapAllocations();
    for (auto _ : state) level.engine.Frame(kFrame);
    state.counters["allocs/frame"] = double(benchkit::HeapAllocations() - before) / double(state.iterations());
}

void BM_CarDrivingFrame(benchmark::State& state) { Frames(state, true); }
void BM_DinoRunningFrame(benchmark::State& state) { Frames(state, false); }

}  // namespace

BENCHMARK(BM_CarDrivingFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_DinoRunningFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK_MAIN();
