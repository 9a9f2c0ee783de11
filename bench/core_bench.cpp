// Frame cost of the engine core: 10,000 objects, each with one updating component.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

using namespace engine;

namespace {

// With Time::deltaTime at 1/60 s, one Update adds 90 / 60 = 1.5 degrees. The angle is a running
// sum that is not wrapped at 360.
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
    // One frame runs before the timing starts, so anything the engine does once for newly added
    // components is not averaged into the steady frames.
    e.Frame(1.f / 60.f);
    for (auto _ : state) e.Frame(1.f / 60.f);
    // The rate counts n for every iteration and divides by the time; kInvert turns that over into
    // time per component. The value is in seconds: a 200 microsecond frame with n = 10000 gives
    // 2e-8, which the console shows as 20n.
    state.counters["ns_per_component"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdatingObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TransformMoveAndRead(benchmark::State& state) {
    Engine e;
    Scene& scene = e.scenes().CreateScene("Bench");
    auto* root = scene.CreateObject("Root");
    Transform* leaf = &root->transform();
    // Each new child becomes the parent of the next, so leaf ends five levels below root and its
    // place in the world depends on the whole chain.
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
        // Each round makes two objects: for n = 10000, 5,000 parents and 5,000 children, and only
        // the children carry a Spinner. The clock is stopped here, so the time is that of
        // DestroyAll.
        for (int i = 0; i < n / 2; ++i) {
            GameObject* parent = scene.CreateObject("Parent");
            scene.CreateObject("Child", &parent->transform())->AddComponent<Spinner>();
        }
        state.ResumeTiming();
        scene.DestroyAll();
    }
}
BENCHMARK(BM_SceneUnload)->Arg(10000)->Unit(benchmark::kMillisecond);

// An enemy-like template of 20 objects: a root with AI and health, a skeleton of 18 bones, a weapon
// holding references back into the hierarchy.
class BenchHealth : public Component {
public:
    float Health = 100;
    float Armor = 0.2f;
    std::string DeathMessage = "EnemyDied";
    FIELDS(BenchHealth, Health, Armor, DeathMessage)
};
class BenchAI : public Component {
public:
    float Detection_Radius = 10, Attack_Radius = 2;
    bool Is_Bike = false;
    Ref<Transform> head;
    Ref<GameObject> weapon;
    std::vector<float> wanderTimes;
    Vector3 home{0, 0, 0};
    void Update() override {}
    FIELDS(BenchAI, Detection_Radius, Attack_Radius, Is_Bike, head, weapon, wanderTimes, home)
};
class BenchBone : public Component {
public:
    float weight = 1;
    Ref<Transform> target;
    FIELDS(BenchBone, weight, target)
};

// Builds the template in code as a JSON object whose objects array lists parents before their
// children. Parent links and Ref fields name other objects by id (head 10 is Bone10, weapon 20 is
// Weapon), so renumbering one object means changing each place that mentions it.
std::shared_ptr<SceneTemplate> EnemyTemplate() {
    // A function-local static is initialised once, so the three types are registered on the first
    // call and not again when the library reruns the benchmark to settle its iteration count.
    static bool registered = [] {
        TypeRegistry::RegisterComponent<BenchHealth>();
        TypeRegistry::RegisterComponent<BenchAI>();
        TypeRegistry::RegisterComponent<BenchBone>();
        return true;
    }();
    (void)registered;
    using J = nlohmann::json;
    J objs = J::array();
    objs.push_back({{"id", 1}, {"name", "Enemy"}, {"tag", "Enemy"}, {"layer", 9},
                    {"components", J::array({{{"type", "BenchHealth"}, {"Health", 150}},
                                             {{"type", "BenchAI"}, {"Detection_Radius", 14}, {"head", 10},
                                              {"weapon", 20}, {"wanderTimes", {1.5, 2.5, 4}},
                                              {"home", {3, 0, 4}}}})}});
    // The 18 bones form one chain: Bone2 hangs from the root, id 1, and each later bone from the
    // one before. For i = 5 that is parent 4, position {0, 0.5, 0} and rotation {0, 25, 0}.
    for (int i = 2; i <= 19; ++i)
        objs.push_back({{"id", i}, {"name", "Bone" + std::to_string(i)}, {"parent", i == 2 ? 1 : i - 1},
                        {"position", {0, 0.1 * i, 0}}, {"rotation", {0, 5 * i, 0}},
                        {"components", J::array({{{"type", "BenchBone"}, {"weight", 0.5}, {"target", 1}}})}});
    objs.push_back({{"id", 20}, {"name", "Weapon"}, {"parent", 12}, {"position", {0.2, 0, 0.4}},
                    {"components", J::array({{{"type", "BenchBone"}, {"target", 10}}})}});
    return std::make_shared<SceneTemplate>("templates/BenchEnemy.json", J{{"objects", objs}});
}

// Instantiate of the 20-object template, the copy destroyed outside the timing.
void BM_InstantiateEnemyTemplate(benchmark::State& state) {
    Engine e;
    ContentLoader::RegisterCoreAssets();
    Scene& scene = e.scenes().CreateScene("Bench");
    auto tpl = EnemyTemplate();
    for (auto _ : state) {
        GameObject* g = Instantiate(*tpl, Vector3(1, 0, 2), Quaternion(1, 0, 0, 0));
        benchmark::DoNotOptimize(g);
        state.PauseTiming();
        // No Frame runs in this loop, so the copy is removed at once; left in place, copies would
        // pile up and later iterations would run over a larger scene.
        scene.DestroyImmediate(g);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateEnemyTemplate)->Unit(benchmark::kMicrosecond);

// Spawn and return of one pooled object (a shot with one child) from a warm pool.
void BM_PooledSpawnAndReturn(benchmark::State& state) {
    Engine e;
    e.scenes().CreateScene("Bench");
    // The factory builds one Shot with a Spinner and a Trail child. The loop returns each shot
    // before the next Spawn, so no more than one is out at a time.
    ObjectPool pool(
        [](Scene& s) {
            GameObject* g = s.CreateObject("Shot");
            g->AddComponent<Spinner>();
            s.CreateObject("Trail", &g->transform());
            return g;
        },
        4);
    float x = 0;
    for (auto _ : state) {
        GameObject* g = pool.Spawn(Vector3(x += 0.01f, 0, 0), Quaternion(1, 0, 0, 0), 1.f);
        pool.Return(g);
    }
}
BENCHMARK(BM_PooledSpawnAndReturn);

// Churn: each frame makes 1,000 objects and destroys the 1,000 made the frame before, over a
// scene that keeps `range` other objects.
void BM_SpawnDestroyChurn(benchmark::State& state) {
    Engine e;
    Scene& scene = e.scenes().CreateScene("Bench");
    for (int i = 0; i < int(state.range(0)); ++i) scene.CreateObject("Resident")->AddComponent<Spinner>();
    std::vector<GameObject*> last;
    last.reserve(1000);
    for (auto _ : state) {
        // In the first iteration last is empty, so nothing is destroyed; from the second on, each
        // pass destroys 1,000 and makes 1,000. The pointers are dropped right after Destroy,
        // before the Frame, so none is used again.
        for (GameObject* g : last) Destroy(g);
        last.clear();
        for (int i = 0; i < 1000; ++i) {
            GameObject* g = scene.CreateObject("Debris");
            g->AddComponent<Spinner>();
            last.push_back(g);
        }
        e.Frame(1.f / 60.f);
    }
}
BENCHMARK(BM_SpawnDestroyChurn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
