// Frame time and time scale, advanced by the engine at the start of each frame.
// Game time (time, deltaTime) is scaled by timeScale; unscaled and real time are not.
// The current Engine's clock: an engine made while another lives saves it and puts it back.
#pragma once

namespace engine {

class Time {
public:
    static inline float timeScale = 1.f;         // 0 freezes game time; >= 0
    static inline float fixedDeltaTime = 0.02f;  // seconds per fixed step, > 0
    static inline float maximumDeltaTime = 1.f / 3.f;  // seconds of game time one frame may cover

    static inline float deltaTime = 0.f;          // scaled seconds of this frame (fixedDeltaTime inside FixedUpdate)
    static inline float unscaledDeltaTime = 0.f;  // real seconds of this frame
    static inline double time = 0.0;              // scaled seconds since start-up
    static inline double unscaledTime = 0.0;      // real seconds since start-up, as frames advance
    static inline double fixedTime = 0.0;         // scaled seconds consumed by fixed steps
    static inline long long frameCount = 0;
    static inline bool inFixedTimeStep = false;

    // Real seconds since the engine started; equals unscaledTime in headless runs (fixed frame time).
    static double realtimeSinceStartup() { return unscaledTime; }
    static void Reset();

    struct State {
        float timeScale, fixedDeltaTime, maximumDeltaTime, deltaTime, unscaledDeltaTime;
        double time, unscaledTime, fixedTime;
        long long frameCount;
        bool inFixedTimeStep;
    };
    static State Save();
    static void Restore(const State& s);
};

}  // namespace engine
