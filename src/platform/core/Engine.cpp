/*
 * Makes an engine current, drives its frames and takes it down. Frame first advances the global
 * Time values, then goes through its phases in a set order, where scripts run before the service
 * hooks of the same phase, so a hook sees what they just did. Input, SDL events, scene notices and
 * rendering reach global services alone; the other hooks also reach the loaded scenes' services.
 * Nested engines save and restore the clock and the current pointer like a stack.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace engine {
namespace {
// Engines must go in the reverse order of their making, because each puts back the pointer it
// found.
Engine* g_current = nullptr;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    previous_ = g_current;
    if (previous_) previousClock_ = Time::Save();
    g_current = this;
    Time::Reset();
    // Needs g_current set above, since Random works on the current engine's generator.
    Random::InitState(config_.seed);
}

Engine::~Engine() {
    // Scenes first: their components talk to services and the scheduler as they go.
    scenes_.UnloadAll();
    scheduler_.Clear();
    services_.Clear();
    Assets::ClearCache();
    if (previous_) Time::Restore(previousClock_);
    // Last, so that components and services can still reach this engine through Current() while
    // they are torn down.
    g_current = previous_;
}

Engine& Engine::Current() {
    assert(g_current && "no Engine exists");
    return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

template <class F>
void Engine::ForEachService(F&& f) {
    services_.ForEach(f);
    const auto& loaded = scenes_.loaded();
    for (size_t k = 0; k < loaded.size(); ++k) loaded[k]->serviceSet().ForEach(f);
}

void Engine::DispatchSdlEvent(const SDL_Event& e) {
    services_.ForEach([&](Service& s) { s.OnSdlEvent(e); });
}
void Engine::NotifySceneLoaded(Scene& scene) {
    services_.ForEach([&](Service& s) { s.OnSceneLoaded(scene); });
}
void Engine::NotifySceneUnloading(Scene& scene) {
    services_.ForEach([&](Service& s) { s.OnSceneUnloading(scene); });
}

void Engine::Frame(float unscaledDeltaTime) {
    using Clock = std::chrono::steady_clock;
    auto mark = Clock::now();
    auto lap = [&](double& slot) {
        if (!timePhases_) return;
        auto now = Clock::now();
        slot = std::chrono::duration<double, std::micro>(now - mark).count();
        mark = now;
    };
    // Subsystem spans: a clock read either side of a service hook or a script pass, when timing.
    if (timePhases_)
        for (double& t : subsystemTimes_) t = 0;
    auto span = [&](Subsystem sub, auto&& f) {
        if (!timePhases_ || sub == Subsystem::Other) {
            f();
            return;
        }
        auto t0 = Clock::now();
        f();
        // Adds up, because several phases and up to 64 fixed steps can feed the same slot in one
        // frame.
        subsystemTimes_[size_t(sub)] += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    };
    auto timed = [&](auto&& hook) {
        return [&](Service& s) { span(timePhases_ ? s.subsystem() : Subsystem::Other, [&] { hook(s); }); };
    };
    const Subsystem scripts = Subsystem::Scripts;

    ++Time::frameCount;
    Time::unscaledDeltaTime = std::max(0.f, unscaledDeltaTime);
    Time::unscaledTime += Time::unscaledDeltaTime;
    // The cap and the scale touch only game time: with a maximum of 0.1 and a scale of 0.5, a
    // frame of 0.25 s gives deltaTime 0.05 while unscaledTime moves on by 0.25.
    Time::deltaTime = std::min(Time::unscaledDeltaTime, Time::maximumDeltaTime) * std::max(0.f, Time::timeScale);
    Time::time += Time::deltaTime;

    // 1. input
    services_.ForEach(timed([](Service& s) { s.PollInput(); }));
    lap(phaseTimes_.input);

    // 2. start
    span(scripts, [&] {
        for (Scene* s : scenes_.loaded()) s->RunStarts();
    });
    lap(phaseTimes_.start);

    // 3. fixed steps
    fixedAccumulator_ += Time::deltaTime;
    const float frameDelta = Time::deltaTime;
    int steps = 0;
    // With a fixed step of 0.02, an accumulated 0.05 runs two steps and leaves 0.01 for the next
    // frame. The 0.9999 still counts a step that rounding left just short. timeScale is read anew,
    // so a pause from FixedUpdate stops the remaining steps; after 64 steps the rest stays
    // accumulated.
    while (Time::timeScale > 0.f && fixedAccumulator_ >= Time::fixedDeltaTime * 0.9999f && steps < 64) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
        Time::inFixedTimeStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::fixedTime += Time::fixedDeltaTime;
        span(scripts, [&] {
            for (Scene* s : scenes_.loaded()) s->RunFixedUpdate();
        });
        ForEachService(timed([](Service& s) { s.FixedStep(Time::fixedDeltaTime); }));
        ForEachService(timed([](Service& s) { s.AfterFixedStep(); }));
        Time::inFixedTimeStep = false;
        Time::deltaTime = frameDelta;
    }
    // The tolerance above can take slightly more than was there, which would leave a tiny debt.
    if (fixedAccumulator_ < 0.f) fixedAccumulator_ = 0.f;
    lap(phaseTimes_.fixed);

    // 4. update
    span(scripts, [&] {
        for (Scene* s : scenes_.loaded()) s->RunUpdate();
    });
    ForEachService(timed([&](Service& s) { s.AfterUpdate(frameDelta); }));
    lap(phaseTimes_.update);

    // 5. sequences and invocations
    span(scripts, [&] { scheduler_.ResumeDue(); });
    lap(phaseTimes_.sequences);

    // 6. animation
    ForEachService(timed([&](Service& s) { s.Animate(frameDelta); }));
    lap(phaseTimes_.animation);

    // 7. late update
    span(scripts, [&] {
        for (Scene* s : scenes_.loaded()) s->RunLateUpdate();
    });
    ForEachService(timed([&](Service& s) { s.AfterLateUpdate(frameDelta); }));
    lap(phaseTimes_.late);

    // 8. render
    if (!config_.headless) services_.ForEach(timed([](Service& s) { s.Render(); }));
    lap(phaseTimes_.render);

    // 9. end of frame
    span(scripts, [&] { scheduler_.ResumeEndOfFrame(); });
    ForEachService(timed([](Service& s) { s.EndOfFrame(); }));
    for (size_t i = 0; i < pools_.size(); ++i) pools_[i]->ReturnExpired(Time::time);
    for (Scene* s : scenes_.loaded()) s->ProcessDestroyQueue();
    // Last, when none of the frame's loops is walking the loaded scenes.
    scenes_.ProcessPendingLoads();
    lap(phaseTimes_.end);
}

void Engine::RemovePool(ObjectPool* p) { std::erase(pools_, p); }

void Engine::RunFor(float seconds, float frameTime) {
    // Half a frame less keeps rounding from changing the count: 1 s at 1/60 ends near 0.9917,
    // after frame 59 (0.9833) and before frame 60 (1.0), so 60 run. frameTime must be above zero
    // for time to advance.
    double end = Time::unscaledTime + seconds - frameTime * 0.5;
    while (Time::unscaledTime < end && !quitRequested_) Frame(frameTime);
}

}  // namespace engine
