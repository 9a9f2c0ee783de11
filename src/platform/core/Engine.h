// The engine: scenes, sequences, global services, the asset cache, the random generator and the
// frame. Engine::Current() reaches the newest one; an engine made while another lives (a test's
// inside the game's) keeps the older one's clock (Time) aside and puts it back when it goes, so it
// cannot reset the game's time, random numbers or assets.
//
// One frame, in this order:
//  1. input events into the UI event system and the input layers (global services' PollInput)
//  2. Start of components that have not started
//  3. fixed steps of Time::fixedDeltaTime from the accumulated scaled time: FixedUpdate, the
//     services' FixedStep (physics), then their AfterFixedStep (trigger and collision callbacks)
//  4. Update, then the services' AfterUpdate
//  5. sequences and invocations whose waits are over
//  6. animation (services' Animate)
//  7. LateUpdate, then the services' AfterLateUpdate
//  8. render (global services' Render, windowed only)
//  9. end-of-frame waits, services' EndOfFrame, pooled objects whose lifetime is over go back,
//     deferred destruction, scene loads
// With Time::timeScale 0, Update still runs with deltaTime 0, no fixed step runs and no
// game-time wait ends; real-time waits go on.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Service.h"
#include "platform/core/ServiceSet.h"
#include "platform/core/Time.h"

union SDL_Event;

namespace engine {

struct EngineConfig {
    std::string contentDir;  // the folder holding scenes/, templates/, models/ ...
    std::string dataDir;     // persistent data: save file, settings, player.log, caches
    uint64_t seed = 1;
    bool headless = true;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    const EngineConfig& config() const { return config_; }
    // Points the persistent data directory (Paths::DataDir) elsewhere from now on and returns the
    // one it replaces, so a throw-away session keeps its files apart. What already has its file
    // (the log, the settings store, a loaded scene's nav-mesh cache) keeps it.
    std::string SetDataDir(std::string dir) {
        std::swap(config_.dataDir, dir);
        return dir;
    }
    SceneManager& scenes() { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }
    AssetCache& assetCache() { return assetCache_; }
    std::mt19937_64& randomGenerator() { return random_; }  // Random draws from it

    // A global service of type T, made on first use (input layers, UI event system, renderer, audio).
    template <class T>
    T& GetService() { return services_.Get<T>(); }
    template <class T>
    T* FindService() const { return services_.Find<T>(); }
    // Installs a service made elsewhere (a real backend in place of the headless one).
    template <class T>
    T& SetService(std::unique_ptr<T> s) { return services_.Set<T>(std::move(s)); }

    // Windowed runs: hands one SDL event to every global service (before Frame).
    void DispatchSdlEvent(const SDL_Event& e);
    // Runs one frame that covers `unscaledDeltaTime` real seconds.
    void Frame(float unscaledDeltaTime);
    // Runs frames of a fixed length until `seconds` of real time have passed (tests, headless).
    void RunFor(float seconds, float frameTime = 1.f / 60.f);
    bool windowed() const { return !config_.headless; }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Pools register themselves so their lifetimes are checked at the end of each frame.
    void AddPool(class ObjectPool* p) { pools_.push_back(p); }
    void RemovePool(class ObjectPool* p);

    // Called by the scene manager around loads.
    void NotifySceneLoaded(Scene& s);
    void NotifySceneUnloading(Scene& s);

    // Frame phases are public so tests can step a single phase; Frame() runs them all in order.
    struct PhaseTimes {
        double input = 0, start = 0, fixed = 0, update = 0, sequences = 0, animation = 0, late = 0,
               render = 0, end = 0;
    };
    const PhaseTimes& lastPhaseTimes() const { return phaseTimes_; }
    // With phase timing on, the last frame's microseconds spent in each subsystem (Service.h):
    // the services' hooks by their subsystem(), scripts by the component callbacks and sequences.
    // The spans do not overlap, so they add up to no more than the frame. Off, nothing is timed
    // and the figures of the last timed frame stay.
    double lastSubsystemTime(Subsystem s) const { return subsystemTimes_[size_t(s)]; }
    void SetPhaseTiming(bool on) { timePhases_ = on; }

private:
    template <class F>
    void ForEachService(F&& f);

    EngineConfig config_;
    SceneManager scenes_;
    Scheduler scheduler_;
    ServiceSet services_;
    AssetCache assetCache_;
    std::mt19937_64 random_;
    std::vector<class ObjectPool*> pools_;
    float fixedAccumulator_ = 0.f;
    bool quitRequested_ = false;
    bool timePhases_ = false;
    PhaseTimes phaseTimes_;
    double subsystemTimes_[size_t(Subsystem::Count)] = {};  // microseconds, last frame
    Engine* previous_ = nullptr;  // the engine that was current before this one, if any
    Time::State previousClock_;
};

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (Scene* s : Engine::Current().scenes().loaded())
        if (T* c = s->FindObjectOfType<T>(includeInactive)) return c;
    return nullptr;
}

}  // namespace engine
