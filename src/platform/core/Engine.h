// The engine: scenes, sequences, global services and the frame. One Engine exists at a time
// (the game's, or a test's); Engine::Current() reaches it.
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
//  9. end-of-frame waits, services' EndOfFrame, deferred destruction, scene loads
// With Time::timeScale 0, Update still runs with deltaTime 0, no fixed step runs and no
// game-time wait ends; real-time waits go on.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Service.h"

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
    SceneManager& scenes() { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }

    // A global service of type T, made on first use (input layers, UI event system, renderer, audio).
    template <class T>
    T& GetService() {
        // Built before it is listed: its constructor may ask for other services.
        auto key = std::type_index(typeid(T));
        if (auto it = services_.find(key); it != services_.end()) return static_cast<T&>(*it->second);
        auto made = std::make_unique<T>();
        T& ref = *made;
        services_[key] = std::move(made);
        SortServices();
        return ref;
    }
    template <class T>
    T* FindService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // Installs a service made elsewhere (a real backend in place of the headless one).
    template <class T>
    T& SetService(std::unique_ptr<T> s) {
        auto& slot = services_[std::type_index(typeid(T))];
        slot = std::move(s);
        SortServices();
        return static_cast<T&>(*slot);
    }

    // Windowed runs: hands one SDL event to every global service (before Frame).
    void DispatchSdlEvent(const SDL_Event& e);
    // Runs one frame that covers `unscaledDeltaTime` real seconds.
    void Frame(float unscaledDeltaTime);
    // Runs frames of a fixed length until `seconds` of real time have passed (tests, headless).
    void RunFor(float seconds, float frameTime = 1.f / 60.f);
    bool windowed() const { return !config_.headless; }

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Called by the scene manager around loads.
    void NotifySceneLoaded(Scene& s);
    void NotifySceneUnloading(Scene& s);

    // Frame phases are public so tests can step a single phase; Frame() runs them all in order.
    struct PhaseTimes {
        double input = 0, start = 0, fixed = 0, update = 0, sequences = 0, animation = 0, late = 0,
               render = 0, end = 0;
    };
    const PhaseTimes& lastPhaseTimes() const { return phaseTimes_; }
    void SetPhaseTiming(bool on) { timePhases_ = on; }

private:
    void SortServices();
    template <class F>
    void ForEachService(F&& f);

    EngineConfig config_;
    SceneManager scenes_;
    Scheduler scheduler_;
    std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
    std::vector<Service*> orderedServices_;
    float fixedAccumulator_ = 0.f;
    bool quitRequested_ = false;
    bool timePhases_ = false;
    PhaseTimes phaseTimes_;
    Engine* previous_ = nullptr;
};

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (Scene* s : Engine::Current().scenes().loaded())
        if (T* c = s->FindObjectOfType<T>(includeInactive)) return c;
    return nullptr;
}

}  // namespace engine
