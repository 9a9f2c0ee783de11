#include "Benchmarks.h"

#include "FightBenchmark.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace app {
namespace {

std::map<std::string, BenchmarkSetup>& registry() {
    static std::map<std::string, BenchmarkSetup> r;
    return r;
}

// A component with one cheap per-frame update: the engine's dispatch cost dominates.
class BenchSpinner : public engine::Component {
public:
    float angle = 0;  // degrees
    void Update() override { angle += 90.f * engine::Time::deltaTime; }
    FIELDS(BenchSpinner, angle)
};

struct Builtins {
    Builtins() {
        RegisterBenchmark("objects", [](engine::Engine& e) {
            auto& scene = e.scenes().CreateScene("Benchmark");
            for (int i = 0; i < 10000; ++i) scene.CreateObject("Spinner")->AddComponent<BenchSpinner>();
            return true;
        });
        // The game's own gameplay scene, level 1, as a player would start it.
        RegisterBenchmark("gameplay", [](engine::Engine& e) { return e.scenes().LoadNow("GamePlay"); });
        // The same with a fight: 20 or 200 enemies chasing and shooting the robot.
        RegisterBenchmark("gameplay-20", [](engine::Engine& e) { return SetUpFight(e, 20); });
        RegisterBenchmark("gameplay-200", [](engine::Engine& e) { return SetUpFight(e, 200); });
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

void RegisterBenchmark(const std::string& name, BenchmarkSetup setup) { registry()[name] = std::move(setup); }

int RunBenchmark(engine::Engine& engine, const std::string& name, float seconds) {
    static Builtins builtins;
    auto it = registry().find(name);
    if (it == registry().end()) {
        std::string names;
        for (auto& [n, s] : registry()) names += (names.empty() ? "" : ", ") + n;
        engine::Log::Error("No benchmark \"" + name + "\" (have: " + names + ")");
        return 2;
    }
    if (!it->second(engine)) return 1;
    engine.SetPhaseTiming(true);
    const float dt = 1.f / 60.f;
    std::vector<double> total;
    std::map<std::string, std::vector<double>> phases;
    for (int i = 0; i < 30; ++i) engine.Frame(dt);  // warm-up
    auto wallEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < wallEnd && total.size() < 200000) {
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(dt);
        total.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        const auto& p = engine.lastPhaseTimes();
        phases["input"].push_back(p.input);
        phases["start"].push_back(p.start);
        phases["fixed"].push_back(p.fixed);
        phases["update"].push_back(p.update);
        phases["sequences"].push_back(p.sequences);
        phases["animation"].push_back(p.animation);
        phases["late"].push_back(p.late);
        phases["render"].push_back(p.render);
        phases["end"].push_back(p.end);
    }
    nlohmann::ordered_json j;
    j["benchmark"] = name;
    j["frames"] = total.size();
    j["median_us"] = Percentile(total, 0.5);
    j["p99_us"] = Percentile(total, 0.99);
    nlohmann::ordered_json ph;
    for (auto& [n, v] : phases) ph[n] = {{"median_us", Percentile(v, 0.5)}, {"p99_us", Percentile(v, 0.99)}};
    j["phases"] = ph;
    std::cout << j.dump() << std::endl;
    return 0;
}

}  // namespace app
