// A service that takes part in the frame. Global services (input, UI events, renderer, audio) belong
// to the Engine; scene services (physics world, nav-mesh, animation) belong to one Scene each.
// The engine calls each hook at its point of the frame (Engine.h), services in ascending order().
#pragma once

#include <cstdint>

union SDL_Event;

namespace engine {

class Scene;

// What a service's frame work counts as when the engine times subsystems (benchmarks only).
// Scripts are the components' Start/FixedUpdate/Update/LateUpdate and the sequences, not a service.
enum class Subsystem : uint8_t { Other, Physics, Navigation, Animation, Scripts, Ui, Render, Count };

class Service {
public:
    virtual ~Service() = default;
    virtual int order() const { return 0; }
    virtual Subsystem subsystem() const { return Subsystem::Other; }

    // Windowed runs: each SDL event of the frame, before PollInput (global only).
    virtual void OnSdlEvent(const SDL_Event&) {}
    virtual void PollInput() {}                // 1: events into the UI and the input layers (global only)
    virtual void FixedStep(float /*dt*/) {}    // 3: after FixedUpdate of the components (physics step)
    virtual void AfterFixedStep() {}           // 3: trigger and collision callbacks
    virtual void AfterUpdate(float /*dt*/) {}  // 4: after Update (agents)
    virtual void Animate(float /*dt*/) {}      // 6: animation phase
    virtual void AfterLateUpdate(float /*dt*/) {}  // 7: after LateUpdate (particles, trails)
    virtual void Render() {}                   // 8: windowed only
    virtual void EndOfFrame() {}               // 9: before deferred destruction
    virtual void OnSceneLoaded(Scene&) {}      // a scene has been built and awoken (its own services first)
    virtual void OnSceneUnloading(Scene&) {}   // global only: a scene is about to be torn down
    // Scene services only: the next scene is about to be built while this one still stands (it goes
    // once the next one is ready). Let go of what served only play here, such as spare pooled
    // copies, so that the two scenes side by side need no more memory than play did.
    virtual void BeforeSceneReplaced() {}
};

}  // namespace engine
