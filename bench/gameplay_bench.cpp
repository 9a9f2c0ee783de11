// The gameplay frame at level 1 as `ironhorn --benchmark gameplay[-20|-200]` builds it (the level
// started, its waves and traffic, 0, 20 or 200 enemies fighting the robot), with the heap
// allocations per steady frame, which should be 0.
#include <benchmark/benchmark.h>

#include "kit/HeapCount.h"

#include <filesystem>
#include <string>

#include "Benchmarks.h"
#include "RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "session/GameManager.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;  // seconds

void BM_GameplayFrame(benchmark::State& state) {
    const int enemies = int(state.range(0));
    const auto data = std::filesystem::temp_directory_path() / ("ironhorn_gameplay_bench_" + std::to_string(enemies));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    {
        EngineConfig c;
        c.headless = true;
        c.contentDir = std::string(IRONHORN_SOURCE_DIR) + "/content";
        c.dataDir = data.string();
        Engine engine(c);
        app::RegisterAllTypes();
        Log::SetStderr(false);
        const std::string name = enemies ? "gameplay-" + std::to_string(enemies) : "gameplay";
        if (!app::SetUpBenchmark(engine, name)) {
            state.SkipWithError("the scenario could not be built");
            return;
        }
        // A minute and a half of the level, as the 200-enemy allocation test plays: the first wave
        // has all arrived (one enemy every 6 s, at most four), the crowd has closed in (enemies start
        // 25-60 units out and run at 13 units a second), and the two street cars that burn in the
        // wreck on their round early on have died (about 21 s and 28 s; their effects, drops and map
        // dots made and gone; the next burns after 130 s): pools and caches have met the most the
        // level asks of them. The robot cannot die (SetUpBenchmark).
        engine.RunFor(90.f, kFrame);
        const benchkit::FrameAllocations allocations;
        for (auto _ : state) engine.Frame(kFrame);
        state.counters["allocs/frame"] = allocations.perFrame(state.iterations());
        state.counters["inPlay"] = GameManager::Instance().GameStatus || Time::timeScale != 1.f ? 0 : 1;
    }
    std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK(BM_GameplayFrame)->Arg(0)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(600);

BENCHMARK_MAIN();
