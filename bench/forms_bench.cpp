// Frame cost of the player's other two forms in the gameplay scene at level 1: the car driving and
// the dino running, each round in a tight circle at full lock (straight ahead, either is up against
// the first wall within seconds). Each reports heap allocations per frame, which should be 0.
#include <benchmark/benchmark.h>

#include "kit/HeapCount.h"

#include <cstdlib>
#include <filesystem>

#include "FightBenchmark.h"
#include "RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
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
        if (!app::SetUpLevel(engine)) std::abort();  // the forms outlive the waves' shots
        engine.RunFor(0.5f, kFrame);
        Transformation* forms = Transformation::Find();
        car ? forms->TransformOptionOne() : forms->TransformOptionTwo();
        engine.RunFor(2.3f, kFrame);
        // The car at half throttle: at full throttle its circle widens into a wall.
        LayerOf(InputLayerId::Virtual).SetAxis("Vertical", car ? 0.5f : 1.f);
        LayerOf(InputLayerId::Virtual).SetAxis("Horizontal", 1.f);
        if (!car)
            if (auto* z = forms->Dino->GetComponent<ZebraController>()) z->Run();
        // Up to speed, and past the level's first wave: its enemies arrive one every 6 s, up to
        // four, each built on arrival; after the last (by 24 s) no more come while none is killed.
        engine.RunFor(30.f, kFrame);
    }
    ~Level() {
        LayerOf(InputLayerId::Virtual).SetAxis("Vertical", 0.f);
        LayerOf(InputLayerId::Virtual).SetAxis("Horizontal", 0.f);
    }
    std::filesystem::path data;
    Engine engine;
};

void Frames(benchmark::State& state, bool car) {
    Level level(car);
    Transformation* forms = Transformation::Find();
    const engine::Transform& form = (car ? forms->Car : forms->Dino)->transform();
    float path = 0.f;  // units moved in the timed frames
    const benchkit::FrameAllocations allocations;
    for (auto _ : state) {
        const Vector3 was = form.position();
        level.engine.Frame(kFrame);
        path += Vec3::Distance(was, form.position());
    }
    state.counters["allocs/frame"] = allocations.perFrame(state.iterations());
    // 1 while the level is still being played (the form not shot down, the game not paused).
    state.counters["path"] = path;
    state.counters["inPlay"] = GameManager::Instance().GameStatus || Time::timeScale != 1.f ? 0 : 1;
}

void BM_CarDrivingFrame(benchmark::State& state) { Frames(state, true); }
void BM_DinoRunningFrame(benchmark::State& state) { Frames(state, false); }

}  // namespace

BENCHMARK(BM_CarDrivingFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_DinoRunningFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK_MAIN();
