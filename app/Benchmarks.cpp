#include "Benchmarks.h"

#include "FightBenchmark.h"
#include "WindowedRun.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/app/Application.h"
#include "platform/app/SystemInfo.h"
#include "platform/render/RenderService.h"
#include "enemies/EnemyHealthManager.h"
#include "enemies/Enemy_Wave_Spawner.h"
#include "session/FirstLoad.h"
#include "session/GameManager.h"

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

// The session as the level selection leaves it when a level button is tapped: progress loaded
// (anew, from this engine's data folder), the level chosen, in a level.
void EnterLevel(int level) {
    InitializeGame();
    GameManager& gm = GameManager::Instance();
    gm.CurrentLevel = level;
    gm.GameStatus.reset();
    gm.inLevel = true;
}

struct Builtins {
    Builtins() {
        RegisterBenchmark("objects", [](engine::Engine& e) {
            auto& scene = e.scenes().CreateScene("Benchmark");
            for (int i = 0; i < 10000; ++i) scene.CreateObject("Spinner")->AddComponent<BenchSpinner>();
            return true;
        });
        // The game's own gameplay scene, level 1, as a player would start it; the robot outlives
        // the waves' shots, so the frames measured are of a level in play.
        RegisterBenchmark("gameplay", [](engine::Engine& e) { return EnterLevel(1), SetUpLevel(e); });
        // The same with a fight: 20 or 200 enemies chasing and shooting the robot.
        RegisterBenchmark("gameplay-20", [](engine::Engine& e) { return EnterLevel(1), SetUpFight(e, 20); });
        RegisterBenchmark("gameplay-200", [](engine::Engine& e) { return EnterLevel(1), SetUpFight(e, 200); });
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

bool SetUpBenchmark(engine::Engine& engine, const std::string& name) {
    static Builtins builtins;
    auto it = registry().find(name);
    return it != registry().end() && it->second(engine);
}

int RunBenchmark(engine::Engine& engine, const std::string& name, float seconds) {
    static Builtins builtins;
    auto it = registry().find(name);
    if (it == registry().end()) {
        std::string names;
        for (auto& [n, s] : registry()) names += (names.empty() ? "" : ", ") + n;
        engine::Log::Error("No benchmark \"" + name + "\" (have: " + names + ")");
        return 2;
    }
    const auto setUp0 = std::chrono::steady_clock::now();
    if (!it->second(engine)) return 1;
    const double setUpMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - setUp0).count();
    engine.SetPhaseTiming(true);
    const float dt = 1.f / 60.f;
    for (int i = 0; i < 30; ++i) engine.Frame(dt);  // warm-up

    // The figures of each frame, in microseconds; room is made up front so the measured loop
    // allocates nothing of its own.
    constexpr size_t kMaxFrames = 200000;
    const char* phaseNames[] = {"input", "start", "fixed", "update", "sequences", "animation", "late", "render", "end"};
    constexpr size_t kPhases = std::size(phaseNames);
    struct Sub {
        const char* name;
        engine::Subsystem id;
    };
    const Sub subs[] = {{"physics", engine::Subsystem::Physics},     {"navigation", engine::Subsystem::Navigation},
                        {"animation", engine::Subsystem::Animation}, {"scripts", engine::Subsystem::Scripts},
                        {"ui", engine::Subsystem::Ui},               {"render", engine::Subsystem::Render}};
    constexpr size_t kSubs = std::size(subs);
    std::vector<double> total, phases[kPhases], subsystems[kSubs];
    total.reserve(kMaxFrames);
    for (auto& v : phases) v.reserve(kMaxFrames);
    for (auto& v : subsystems) v.reserve(kMaxFrames);
    size_t framesInLevel = 0;  // measured frames that began and ended with the session in a level

    auto wallEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < wallEnd && total.size() < kMaxFrames) {
        const bool inBefore = GameManager::Instance().inLevel;
        auto t0 = std::chrono::steady_clock::now();
        engine.Frame(dt);
        total.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (inBefore && GameManager::Instance().inLevel) ++framesInLevel;
        const auto& p = engine.lastPhaseTimes();
        const double values[] = {p.input, p.start, p.fixed, p.update, p.sequences, p.animation, p.late, p.render, p.end};
        for (size_t k = 0; k < kPhases; ++k) phases[k].push_back(values[k]);
        for (size_t k = 0; k < kSubs; ++k) subsystems[k].push_back(engine.lastSubsystemTime(subs[k].id));
    }
    engine.SetPhaseTiming(false);

    nlohmann::ordered_json j;
    j["benchmark"] = name;
    j["frames"] = total.size();
    j["median_us"] = Percentile(total, 0.5);
    j["p99_us"] = Percentile(total, 0.99);
    nlohmann::ordered_json ph;
    for (size_t k = 0; k < kPhases; ++k)
        ph[phaseNames[k]] = {{"median_us", Percentile(phases[k], 0.5)}, {"p99_us", Percentile(phases[k], 0.99)}};
    j["phases"] = ph;
    // Each subsystem's median and p99 over the frames, and its mean: the means of the subsystems
    // add up to no more than the mean frame, as their spans within a frame do not overlap.
    nlohmann::ordered_json sj;
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0.0 : sum / double(v.size());
    };
    for (size_t k = 0; k < kSubs; ++k)
        sj[subs[k].name] = {{"median_us", Percentile(subsystems[k], 0.5)},
                            {"p99_us", Percentile(subsystems[k], 0.99)},
                            {"mean_us", mean(subsystems[k])}};
    j["subsystems"] = sj;
    j["mean_us"] = mean(total);
    // What was measured: the session state and what the active scene held at the end.
    const GameManager& gm = GameManager::Instance();
    j["in_level"] = gm.inLevel;
    // Still being played at the end: not lost, and not paused by the end-of-level panel.
    j["level_lost"] = gm.GameStatus.has_value();
    j["time_scale"] = engine::Time::timeScale;
    j["frames_in_level"] = framesInLevel;
    j["level"] = gm.CurrentLevel;
    j["seed"] = engine.config().seed;
    j["setup_ms"] = setUpMs;  // building the scenario: the scene load and anything added to it
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    j["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
    if (engine::Scene* scene = engine.scenes().activeScene()) {
        int enemies = 0, traffic = 0, spawners = 0;
        for (engine::GameObject* root : scene->rootObjects()) {
            for (EnemyHealthManager* h : root->GetComponentsInChildren<EnemyHealthManager>())
                if (!h->dead) ++(h->TrafficCar ? traffic : enemies);
            spawners += int(root->GetComponentsInChildren<Enemy_Wave_Spawner>().size());
        }
        j["scene"] = scene->name();
        j["enemies"] = enemies;
        j["traffic"] = traffic;
        j["wave_spawners"] = spawners;
    }
    std::cout << j.dump() << std::endl;
    return 0;
}

int RunWindowedBenchmark(engine::Engine& engine, const std::string& name, float seconds, const WindowOptions& window) {
    using Clock = std::chrono::steady_clock;
    constexpr int kWarmUpFrames = 60;
    constexpr size_t kMaxFrames = 100000;
    std::vector<double> frameUs, drawCalls, triangles;
    frameUs.reserve(kMaxFrames);
    drawCalls.reserve(kMaxFrames);
    triangles.reserve(kMaxFrames);
    bool setUp = false, failed = false, rendererReady = false;
    rusage usage0{};  // the process's CPU time when the measured frames begin
    int warm = 0;
    Clock::time_point last, end;
    int code = RunWindowed(engine, window, [&] {
        // Called before each frame: the gap since the last call is one whole frame (events,
        // simulation, render and buffer swap).
        if (!setUp) {
            setUp = true;
            if (!SetUpBenchmark(engine, name)) {
                engine::Log::Error("No benchmark \"" + name + "\" or it cannot be built");
                failed = true;
                return false;
            }
        }
        engine::Application::SetVSyncCount(0);
        engine::Application::SetTargetFrameRate(-1);
        const auto now = Clock::now();
        if (warm < kWarmUpFrames) {
            if (++warm == kWarmUpFrames) getrusage(RUSAGE_SELF, &usage0);
            if (warm == kWarmUpFrames) end = now + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(seconds));
        } else {
            frameUs.push_back(std::chrono::duration<double, std::micro>(now - last).count());
            if (auto* r = engine.FindService<engine::RenderService>()) {
                rendererReady = r->ready();
                drawCalls.push_back(r->lastFrame().drawCalls);
                triangles.push_back(double(r->lastFrame().triangles));
            }
        }
        last = now;
        if (warm < kWarmUpFrames || frameUs.empty()) return true;
        return frameUs.size() < kMaxFrames && (now < end || frameUs.size() < 10);
    });
    if (failed) return 2;
    if (code != 0) return code;
    // CPU time of every thread (software GL rasterises on one thread per core) over the measured
    // frames: a figure of the frame's work that a busy machine disturbs less than the frame rate.
    rusage usage1{};
    getrusage(RUSAGE_SELF, &usage1);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    const double cpuMs = ms(usage1.ru_utime) + ms(usage1.ru_stime) - ms(usage0.ru_utime) - ms(usage0.ru_stime);
    std::vector<double> fps;
    fps.reserve(frameUs.size());
    for (double us : frameUs) fps.push_back(us > 0 ? 1e6 / us : 0.0);
    nlohmann::ordered_json j;
    j["benchmark"] = name;
    j["windowed"] = true;
    j["width"] = window.width;
    j["height"] = window.height;
    j["frames"] = frameUs.size();
    j["fps_median"] = Percentile(fps, 0.5);
    j["fps_1pct_low"] = Percentile(fps, 0.01);
    j["median_us"] = Percentile(frameUs, 0.5);
    j["p99_us"] = Percentile(frameUs, 0.99);
    j["draw_calls_median"] = Percentile(drawCalls, 0.5);
    j["triangles_median"] = Percentile(triangles, 0.5);
    j["cpu_ms_per_frame"] = frameUs.empty() ? 0.0 : cpuMs / double(frameUs.size());
    j["renderer_ready"] = rendererReady;
    j["gl_renderer"] = engine::SystemInfo::graphicsDeviceName();
    j["in_level"] = GameManager::Instance().inLevel;
    std::cout << j.dump() << std::endl;
    return 0;
}

}  // namespace app
