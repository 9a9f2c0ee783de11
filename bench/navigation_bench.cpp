// Nav-mesh figures on a 600 x 600 unit level with 500 box buildings: the Recast build, the load of
// the same mesh from the cache, one frame of 200 agents chasing one moving target, and path queries
// across the level into a kept path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshGeometryProviders.h"
#include "platform/navigation/NavMeshSource.h"

using namespace engine;

namespace {

constexpr float kHalf = 300.f;  // the level spans -300..300 on x and z
constexpr int kBuildings = 500;
constexpr int kAgents = 200;
// Frames of one lap of the chased target round its 40-unit circle at 0.1 radians per second.
constexpr int kChaseLapFrames = int(2 * 3.14159265 / 0.1 * 60);

// One engine with the level laid out in its scene; `dataDir` empty means no cache.
struct City {
    std::unique_ptr<Engine> engine;
    explicit City(const std::string& dataDir) {
        EngineConfig cfg;
        cfg.dataDir = dataDir;
        engine = std::make_unique<Engine>(cfg);
        Scene& s = engine->scenes().CreateScene("City");
        auto add = [&](const char* name, Vector3 at, Vector3 size, NavArea area) {
            GameObject* g = s.CreateObject(name);
            g->transform().SetPosition(at);
            auto* src = g->AddComponent<NavMeshSource>();
            src->size = size;
            src->area = area;
        };
        add("Ground", {0, -0.5f, 0}, {2 * kHalf, 1, 2 * kHalf}, NavArea::Walkable);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-kHalf + 15.f, kHalf - 15.f), foot(4.f, 14.f), tall(6.f, 40.f);
        for (int i = 0; i < kBuildings; ++i) {
            const float h = tall(rng);
            add("Building", {pos(rng), h * 0.5f, pos(rng)}, {foot(rng), h, foot(rng)}, NavArea::NotWalkable);
        }
    }
    NavMesh& nav() { return engine->scenes().activeScene()->GetService<NavMesh>(); }
};

std::string FreshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("ironhorn-bench-" + std::string(name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_NavMeshBuild(benchmark::State& state) {
    Log::SetStderr(false);
    for (auto _ : state) {
        state.PauseTiming();
        City city("");
        state.ResumeTiming();
        city.nav().EnsureBuilt();
        state.PauseTiming();
        if (city.nav().origin() != NavMesh::Origin::Built) state.SkipWithError("not built");
        state.counters["tiles"] = city.nav().tileCount();
        state.counters["polygons"] = city.nav().polygonCount();
        city.engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same build on one thread: the work itself, whatever else the machine is doing.
void BM_NavMeshBuildOneThread(benchmark::State& state) {
    Log::SetStderr(false);
    City city("");
    NavMeshGeometry geometry;
    NavMeshGeometryProviders::Collect(*city.engine->scenes().activeScene(), geometry);
    for (auto _ : state) {
        NavMeshData data = NavMeshBuilder::Build(geometry, NavMeshSettings{}, nullptr, 1);
        benchmark::DoNotOptimize(data.tiles.data());
    }
    state.counters["triangles"] = geometry.triangleCount();
}
BENCHMARK(BM_NavMeshBuildOneThread)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NavMeshCachedLoad(benchmark::State& state) {
    Log::SetStderr(false);
    const std::string dir = FreshDir("navcache");
    {
        City first(dir);
        first.nav().EnsureBuilt();
    }
    for (auto _ : state) {
        state.PauseTiming();
        City city(dir);
        state.ResumeTiming();
        city.nav().EnsureBuilt();
        state.PauseTiming();
        if (city.nav().origin() != NavMesh::Origin::Cache) state.SkipWithError("not loaded from the cache");
        city.engine.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavMeshCachedLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

// Agents start spread over the level within 60 units of the target's path and chase it; each frame
// every agent is given the target's current position, then the engine runs the frame. The argument
// is the agents' ObstacleAvoidanceType (1, low quality, is the default). Every run measures the same
// frames, one lap of the target after 5 s of settling: the cost changes with the buildings the
// chase passes, so a window sized by elapsed time would measure a different stretch on a slower
// or busier machine. worst_us is the dearest single frame of the lap, avoiding the agents sampling
// velocities in a frame, overlaps the pairs closer than one radius.
//
// With `attackRange` above 0 the agents behave as the game's robots do: within that distance of the
// target they stop (isStopped) and would shoot, beyond it they chase; with 0 every agent presses
// on towards the one point for the whole lap, the worst case for the crowd.
void RunChase(benchmark::State& state, float attackRange) {
    Log::SetStderr(false);
    const std::string dir = FreshDir("navcrowd");
    City city(dir);
    city.nav().EnsureBuilt();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spread(-60.f, 60.f);
    std::vector<NavMeshAgent*> agents;
    while (int(agents.size()) < kAgents) {
        NavMeshHit hit;
        if (!NavMesh::SamplePosition({spread(rng), 0, spread(rng)}, 5.f, kAllAreas, hit)) continue;
        GameObject* g = city.engine->scenes().activeScene()->CreateObject("Enemy");
        g->transform().SetPosition(hit.position);
        auto* a = g->AddComponent<NavMeshAgent>();
        a->speed = 13.f;
        a->obstacleAvoidanceType = static_cast<ObstacleAvoidanceType>(state.range(0));
        agents.push_back(a);
    }
    float t = 0.f;
    auto frame = [&] {
        t += 1.f / 60.f;
        const Vector3 target(40.f * std::cos(t * 0.1f), 0, 40.f * std::sin(t * 0.1f));
        for (NavMeshAgent* a : agents) {
            a->isStopped = glm::distance(a->transform().position(), target) < attackRange;
            if (!a->isStopped) a->SetDestination(target);
        }
        city.engine->Frame(1.f / 60.f);
    };
    // Pairs of agents closer than one radius (standing half inside each other), counted once a
    // second outside the timing: what a cut in the crowd's work must not make worse.
    auto overlaps = [&] {
        int n = 0;
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j) {
                const Vector3 d = agents[i]->transform().position() - agents[j]->transform().position();
                n += d.x * d.x + d.z * d.z < agents[i]->radius * agents[i]->radius;
            }
        return n;
    };
    for (int i = 0; i < 60 * 5; ++i) frame();  // let the chase settle into its steady state
    double worst = 0.0;
    long long overlapping = 0, avoiding = 0;
    int counted = 0, frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        worst = std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        avoiding += city.nav().avoidingAgentsLastFrame();
        if (++frames % 60 == 0) {
            state.PauseTiming();
            overlapping += overlaps();
            ++counted;
            state.ResumeTiming();
        }
    }
    state.counters["agents"] = double(agents.size());
    state.counters["worst_us"] = worst;
    state.counters["avoiding"] = double(avoiding) / std::max(frames, 1);  // agents sampling velocities a frame
    state.counters["overlaps"] = double(overlapping) / std::max(counted, 1);
    std::filesystem::remove_all(dir);
}

void BM_Crowd200Chase(benchmark::State& state) { RunChase(state, 0.f); }
// The robots' Attack_Radius (content/templates/enemies/EnemyRobot.json).
void BM_Crowd200ChaseToAttackRange(benchmark::State& state) { RunChase(state, 24.f); }
BENCHMARK(BM_Crowd200ChaseToAttackRange)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kChaseLapFrames)
    ->Arg(int(ObstacleAvoidanceType::LowQualityObstacleAvoidance));
BENCHMARK(BM_Crowd200Chase)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kChaseLapFrames)
    ->Arg(int(ObstacleAvoidanceType::LowQualityObstacleAvoidance))
    ->Arg(int(ObstacleAvoidanceType::NoObstacleAvoidance))
    ->Arg(int(ObstacleAvoidanceType::HighQualityObstacleAvoidance));

// A path between two random points up to 120 units apart among the buildings, into one kept path.
void BM_CalculatePathAcrossCity(benchmark::State& state) {
    Log::SetStderr(false);
    City city("");
    city.nav().EnsureBuilt();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> spread(-60.f, 60.f);
    std::vector<std::pair<Vector3, Vector3>> ends(256);
    for (auto& e : ends) e = {{spread(rng), 0, spread(rng)}, {spread(rng), 0, spread(rng)}};
    NavMeshPath path;
    path.corners.reserve(256);
    size_t i = 0, found = 0, corners = 0;
    for (auto _ : state) {
        const auto& e = ends[i++ & 255];
        found += NavMesh::CalculatePath(e.first, e.second, kAllAreas, path);
        corners += path.corners.size();
    }
    state.counters["found"] = double(found) / double(state.iterations());
    state.counters["corners"] = double(corners) / double(state.iterations());
}
BENCHMARK(BM_CalculatePathAcrossCity)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
