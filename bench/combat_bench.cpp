// Cost of a gameplay frame while the robot fights inside a crowd of 20 enemies, in the game's own
// gameplay scene: held punches (hit boxes switching on and off, animation events, the sword trail's
// slow motion) and a held gun burst in aim mode (bullet particles striking, the impact effect moved and
// played). Reports µs per frame and heap allocations per frame (operator new), which should be 0.
#include <benchmark/benchmark.h>

#include "kit/HeapCount.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputLayer.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/ParticleSystem.h"
#include "player/PlayerController.h"

using namespace engine;

namespace {

// The gameplay scene at level 1 with 20 enemies standing round the robot, two within its reach.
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
        if (!engine.scenes().LoadNow("GamePlay")) std::abort();
        for (int i = 0; i < 30; ++i) engine.Frame(kFrame);  // the level starts
        player = GameObject::Find("Player");
        if (!player) std::abort();
        controller = player->GetComponent<PlayerController>();
        Scene& s = *engine.scenes().activeScene();
        const Vector3 at = player->transform().position();
        const Vector3 ahead = player->transform().forward();
        for (int i = 0; i < 20; ++i) {
            GameObject* e = s.CreateObject("Dummy " + std::to_string(i));
            e->layer = 10;
            e->SetTag("Enemy");
            const float a = 6.2831853f * float(i) / 20.f;
            const Vector3 p = i < 2 ? at + ahead * 1.2f + Vector3(i ? 0.4f : -0.4f, 0, 0)
                                    : at + Vector3(std::sin(a), 0, std::cos(a)) * 6.f;
            e->transform().SetPosition(p);
            auto* c = e->AddComponent<CapsuleCollider>();
            c->radius = 0.45f;
            c->height = 2.f;
            c->center = {0, 1, 0};
        }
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

    static constexpr float kFrame = 1.f / 60.f;
    std::string data;
    Engine engine;
    GameObject* player = nullptr;
    PlayerController* controller = nullptr;
};

void BM_HeldPunchesInACrowdOf20(benchmark::State& state) {
    Fight f;
    f.input().Press("FireBullets");
    for (int i = 0; i < 240; ++i) f.engine.Frame(Fight::kFrame);  // warm: several swings landed
    long long before = benchkit::HeapAllocations();
    for (auto _ : state) f.engine.Frame(Fight::kFrame);
    state.counters["allocs/frame"] = double(benchkit::HeapAllocations() - before) / double(state.iterations());
    state.counters["timeScale"] = Time::timeScale;
}
BENCHMARK(BM_HeldPunchesInACrowdOf20)->Unit(benchmark::kMicrosecond);

void BM_SwordStrikesInACrowdOf20(benchmark::State& state) {
    Fight f;
    f.controller->Attack = PlayerController::AttackType::Sword;
    f.controller->UpdateUIAccordingToType();
    f.input().Press("FireBullets");
    for (int i = 0; i < 240; ++i) f.engine.Frame(Fight::kFrame);
    long long before = benchkit::HeapAllocations();
    for (auto _ : state) f.engine.Frame(Fight::kFrame);
    state.counters["allocs/frame"] = double(benchkit::HeapAllocations() - before) / double(state.iterations());
}
BENCHMARK(BM_SwordStrikesInACrowdOf20)->Unit(benchmark::kMicrosecond);

void BM_GunBurstInACrowdOf20(benchmark::State& state) {
    Fight f;
    f.controller->GroundShootingMode();
    f.engine.Frame(Fight::kFrame);
    f.input().Press("FireBullets");  // the fire button's press starts the burst
    for (int i = 0; i < 240; ++i) f.engine.Frame(Fight::kFrame);
    long long before = benchkit::HeapAllocations();
    for (auto _ : state) f.engine.Frame(Fight::kFrame);
    state.counters["allocs/frame"] = double(benchkit::HeapAllocations() - before) / double(state.iterations());
    state.counters["bursting"] = f.controller->groundShooting ? 1 : 0;
    if (f.controller->bullets) state.counters["bullets"] = f.controller->bullets->totalEmitted();
}
BENCHMARK(BM_GunBurstInACrowdOf20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
