// Cost of the physics world: one fixed step with 500 dynamic balls over a city of 2,000 static
// boxes, and ray casts through that city (aim rays across it, ground checks straight down); walking
// characters, box and capsule overlaps and interpolated bodies in the same city.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kBlocksX = 40, kBlocksZ = 50;  // 2,000 boxes
constexpr float kSpacing = 8.f;              // units between block centres
constexpr float kCityX = kBlocksX * kSpacing, kCityZ = kBlocksZ * kSpacing;

struct City {
    Engine engine;
    Scene& scene = engine.scenes().CreateScene("City");
    PhysicsWorld& world = scene.GetService<PhysicsWorld>();
    std::vector<Rigidbody*> balls;
    uint32_t seed = 12345;

    float Next01() {  // a small fixed sequence, the same on every run
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    }

    City(int ballCount) {
        GameObject* ground = scene.CreateObject("Ground");
        ground->transform().SetPosition({kCityX / 2, -0.5f, kCityZ / 2});
        ground->AddComponent<BoxCollider>()->SetSize({kCityX + 20, 1, kCityZ + 20});
        for (int x = 0; x < kBlocksX; ++x)
            for (int z = 0; z < kBlocksZ; ++z) {
                float h = 3.f + 17.f * Next01();
                GameObject* b = scene.CreateObject("Block");
                b->transform().SetPosition({x * kSpacing, h / 2, z * kSpacing});
                b->AddComponent<BoxCollider>()->SetSize({4.f, h, 4.f});
            }
        for (int i = 0; i < ballCount; ++i) {
            GameObject* g = scene.CreateObject("Ball");
            g->AddComponent<SphereCollider>()->SetRadius(0.5f);
            balls.push_back(g->AddComponent<Rigidbody>());
        }
        Rain();
    }
    // Puts every ball back above the city with a sideways throw: falling, hitting and rolling.
    void Rain() {
        for (Rigidbody* rb : balls) {
            rb->transform().SetPosition({kCityX * Next01(), 22.f + 10.f * Next01(), kCityZ * Next01()});
            rb->SetVelocity({6.f * (Next01() - 0.5f), 0.f, 6.f * (Next01() - 0.5f)});
        }
    }
};

// Fixed steps of the raining city, throwing the balls again every 4 simulated seconds, before they
// all come to rest.
void StepRainingCity(benchmark::State& state, City& city) {
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 200 == 0) {
            state.PauseTiming();
            city.Rain();
            state.ResumeTiming();
        }
        city.world.FixedStep(0.02f);
        city.world.AfterFixedStep();
    }
}

void BM_FixedStep500BallsOverCity(benchmark::State& state) {
    City city(int(state.range(0)));
    StepRainingCity(state, city);
    state.counters["bodies"] = double(city.world.bodyCount());
    state.counters["colliders"] = double(city.world.colliderCount());
}
BENCHMARK(BM_FixedStep500BallsOverCity)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same step on a given number of threads (the poses are the same on any): what sharing the
// islands and bodies out saves, on this machine and under its current load.
void BM_FixedStep500BallsOverCityOnThreads(benchmark::State& state) {
    City city(int(state.range(0)));
    city.world.SetStepThreads(int(state.range(1)));
    StepRainingCity(state, city);
    state.counters["threads"] = double(city.world.stepThreads());
}
BENCHMARK(BM_FixedStep500BallsOverCityOnThreads)
    ->Args({500, 1})
    ->Args({500, 2})
    ->Args({500, 4})
    ->Unit(benchmark::kMicrosecond);

// The same city once the balls have come to rest (most of them asleep): the common case in play.
void BM_FixedStep500RestingBallsOverCity(benchmark::State& state) {
    City city(int(state.range(0)));
    for (int i = 0; i < 600; ++i) city.world.FixedStep(0.02f);
    for (auto _ : state) {
        city.world.FixedStep(0.02f);
        city.world.AfterFixedStep();
    }
    int awake = 0;
    for (Rigidbody* rb : city.balls) awake += !rb->IsSleeping();
    state.counters["awake"] = double(awake);
}
BENCHMARK(BM_FixedStep500RestingBallsOverCity)->Arg(500)->Unit(benchmark::kMicrosecond);

// Bullet's own share of the step above (no transform sync, no callbacks), to see what the world adds.
void BM_BulletOnlyStep500BallsOverCity(benchmark::State& state) {
    City city(int(state.range(0)));
    city.world.FixedStep(0.02f);
    int steps = 0;
    for (auto _ : state) {
        if (++steps % 200 == 0) {
            state.PauseTiming();
            city.Rain();
            city.world.SyncTransforms();
            state.ResumeTiming();
        }
        city.world.bullet().stepSimulation(0.02f, 0, 0.02f);
    }
}
BENCHMARK(BM_BulletOnlyStep500BallsOverCity)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_RaycastAcrossCity(benchmark::State& state) {
    City city(0);
    for (int i = 0; i < 5; ++i) city.world.FixedStep(0.02f);  // the level's first frames: trees settle
    std::vector<std::pair<Vector3, Vector3>> rays(4096);
    for (auto& [o, d] : rays) {
        o = {kCityX * city.Next01(), 1.5f, kCityZ * city.Next01()};
        float a = 6.2831853f * city.Next01();
        d = {std::cos(a), 0.f, std::sin(a)};
    }
    size_t i = 0;
    int64_t hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        auto& [o, d] = rays[i++ & 4095];
        hits += city.world.Raycast(o, d, hit, 100.f, ~0, QueryTriggerInteraction::Ignore);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastAcrossCity)->Unit(benchmark::kNanosecond);

void BM_GroundCheckRayInCity(benchmark::State& state) {
    City city(0);
    for (int i = 0; i < 5; ++i) city.world.FixedStep(0.02f);  // the level's first frames: trees settle
    std::vector<Vector3> origins(4096);
    for (auto& o : origins) o = {kCityX * city.Next01(), 0.1f, kCityZ * city.Next01()};
    size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(city.world.Raycast(origins[i++ & 4095], {0, -1, 0}, hit, 0.3f, ~0, QueryTriggerInteraction::Ignore));
    }
}
BENCHMARK(BM_GroundCheckRayInCity)->Unit(benchmark::kNanosecond);

// Characters walking the streets at a slant, so they meet blocks and slide along them: one fixed step.
void BM_FixedStepWalkingCharactersInCity(benchmark::State& state) {
    City city(0);
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* g = city.scene.CreateObject("Walker");
        g->transform().SetPosition({(i % 20) * kSpacing + 4.f, 0.f, (i / 20) * kSpacing + 4.f});
        auto* capsule = g->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        g->AddComponent<Rigidbody>()->interpolation = RigidbodyInterpolation::Interpolate;
        auto* m = g->AddComponent<CharacterMotor>();
        m->SetMoveVelocity(glm::normalize(Vector3(1.f, 0, 1.f + 0.1f * float(i % 7))) * 3.f);
    }
    for (int i = 0; i < 10; ++i) city.world.FixedStep(0.02f);
    for (auto _ : state) {
        city.world.FixedStep(0.02f);
        city.world.AfterFixedStep();
    }
    state.counters["characters"] = n;
    state.counters["perCharacter_us"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FixedStepWalkingCharactersInCity)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// The frame's interpolation pass over 500 interpolated balls (AfterUpdate and the end of the frame).
void BM_InterpolationPass500Balls(benchmark::State& state) {
    City city(500);
    for (Rigidbody* rb : city.balls) rb->interpolation = RigidbodyInterpolation::Interpolate;
    for (int i = 0; i < 5; ++i) city.world.FixedStep(0.02f);
    for (auto _ : state) {
        city.world.AfterUpdate(1.f / 60.f);
        city.world.EndOfFrame();
    }
}
BENCHMARK(BM_InterpolationPass500Balls)->Unit(benchmark::kMicrosecond);

void BM_OverlapBoxInCity(benchmark::State& state) {
    City city(0);
    std::vector<Collider*> found;
    found.reserve(64);
    std::vector<Vector3> at(256);
    for (auto& o : at) o = {kCityX * city.Next01(), 1.f, kCityZ * city.Next01()};
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        found.clear();
        hits += city.world.OverlapBox(at[i++ & 255], {1.5f, 1.f, 1.5f}, Quaternion(1, 0, 0, 0), found, ~0,
                                      QueryTriggerInteraction::Ignore);
    }
    state.counters["hitsPerQuery"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_OverlapBoxInCity)->Unit(benchmark::kNanosecond);

void BM_OverlapCapsuleInCity(benchmark::State& state) {
    City city(0);
    std::vector<Collider*> found;
    found.reserve(64);
    std::vector<Vector3> at(256);
    for (auto& o : at) o = {kCityX * city.Next01(), 0.f, kCityZ * city.Next01()};
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        found.clear();
        const Vector3 p = at[i++ & 255];
        hits += city.world.OverlapCapsule(p + Vector3(0, 0.4f, 0), p + Vector3(0, 1.4f, 0), 0.8f, found, ~0,
                                          QueryTriggerInteraction::Ignore);
    }
    state.counters["hitsPerQuery"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_OverlapCapsuleInCity)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
