// Cost of a gameplay frame while the robot fights inside a crowd of 20 enemies, in the game's own
// gameplay scene: held punches (hit boxes switching on and off, animation events, the sword trail's
// slow motion) and a held gun burst in aim mode (bullet particles striking, the impact effect moved and
// played). Reports µs per frame and heap allocations per frame (operator new), which should be 0.
#include <benchmark/benchmark.h>

#include "kit/HeapCount.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FightBenchmark.h"
#include "RegisterTypes.h"
#include "enemies/Enemy_Wave_Spawner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputLayer.h"
#include "platform/render/ParticleSystem.h"
#include "player/PlayerController.h"

using namespace engine;

namespace {

// The gameplay scene at level 1 with 20 enemies fighting the robot.
struct Fight {
    Fight() : data(MakeDataDir()), engine([this] {
        EngineConfig c;
        c.contentDir = std::string(IRONHORN_SOURCE_DIR) + "/content";
        c.dataDir = data;
        c.headless = true;
        return c;
    }()) {
        Log::SetStderr(false);  // the level and its content report as they start; the figures are what counts
        app::RegisterAllTypes();
        // Twenty real enemies (robots, cars, heavies) round the robot, chasing and shooting it; the
        // robot cannot die, so the fight lasts the whole run.
        if (!app::SetUpFight(engine, 20)) std::abort();
        // The level's own waves are taken out: this measures the crowd's fight. A wave enemy arriving
        // is built when no earlier one has gone back to its pool, and here none dies (a street car
        // burning counts as a kill and sends the next wave); the gameplay benchmarks keep the waves.
        if (auto* waves = engine.scenes().activeScene()->FindObjectOfType<Enemy_Wave_Spawner>()) Destroy(waves);
        for (int i = 0; i < 30; ++i) engine.Frame(kFrame);  // the level starts
        player = GameObject::Find("Player");
        if (!player) std::abort();
        controller = player->GetComponent<PlayerController>();
    }
    ~Fight() {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    static std::string MakeDataDir() {
        char tmpl[] = "/tmp/ironhorn-combat-bench-XXXXXX";
        const char* d = mkdtemp(tmpl);
        return d ? d : "/tmp";
    }
    InputLayer& input() { return LayerOf(InputLayerId::Virtual); }
    // Three minutes of the fight before the ten timed seconds: swings, bursts and impacts have all
    // been seen, and most of the street cars whose round runs through the burning wreck have burned
    // in it, each first death building its effect, drop and the removal of its map dot (one in the
    // timed frames would count that building).
    void WarmUp() {
        for (int i = 0; i < 180 * 60; ++i) engine.Frame(kFrame);
    }

    static constexpr float kFrame = 1.f / 60.f;
    std::string data;
    Engine engine;
    GameObject* player = nullptr;
    PlayerController* controller = nullptr;
};

void BM_HeldPunchesInACrowdOf20(benchmark::State& state) {
    Fight f;
    f.input().Press("FireBullets");
    f.WarmUp();
    const benchkit::FrameAllocations allocations;
    for (auto _ : state) f.engine.Frame(Fight::kFrame);
    state.counters["allocs/frame"] = allocations.perFrame(state.iterations());
    state.counters["timeScale"] = Time::timeScale;
}
BENCHMARK(BM_HeldPunchesInACrowdOf20)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_SwordStrikesInACrowdOf20(benchmark::State& state) {
    Fight f;
    f.controller->Attack = PlayerController::AttackType::Sword;
    f.controller->UpdateUIAccordingToType();
    f.input().Press("FireBullets");
    f.WarmUp();
    const benchkit::FrameAllocations allocations;
    for (auto _ : state) f.engine.Frame(Fight::kFrame);
    state.counters["allocs/frame"] = allocations.perFrame(state.iterations());
}
BENCHMARK(BM_SwordStrikesInACrowdOf20)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_GunBurstInACrowdOf20(benchmark::State& state) {
    Fight f;
    f.controller->GroundShootingMode();
    f.engine.Frame(Fight::kFrame);
    f.input().Press("FireBullets");  // the fire button's press starts the burst
    f.WarmUp();
    const benchkit::FrameAllocations allocations;
    for (auto _ : state) f.engine.Frame(Fight::kFrame);
    state.counters["allocs/frame"] = allocations.perFrame(state.iterations());
    state.counters["bursting"] = f.controller->groundShooting ? 1 : 0;
    if (f.controller->bullets) state.counters["bullets"] = f.controller->bullets->totalEmitted();
}
BENCHMARK(BM_GunBurstInACrowdOf20)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
