/*
 * Resets, captures and puts back the static clock as a whole. Save and Restore cover the same ten
 * fields, so a field added to the clock must go into both and into State.
 */
#include "platform/core/Time.h"

namespace engine {

void Time::Reset() {
    timeScale = 1.f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.f / 3.f;
    deltaTime = unscaledDeltaTime = 0.f;
    time = unscaledTime = fixedTime = 0.0;
    frameCount = 0;
    inFixedTimeStep = false;
}

Time::State Time::Save() {
    // Filled by position, so the order must follow State's declaration; two swapped floats would
    // still compile.
    return {timeScale, fixedDeltaTime, maximumDeltaTime, deltaTime, unscaledDeltaTime,
            time,      unscaledTime,   fixedTime,        frameCount, inFixedTimeStep};
}

void Time::Restore(const State& s) {
    timeScale = s.timeScale;
    fixedDeltaTime = s.fixedDeltaTime;
    maximumDeltaTime = s.maximumDeltaTime;
    deltaTime = s.deltaTime;
    unscaledDeltaTime = s.unscaledDeltaTime;
    time = s.time;
    unscaledTime = s.unscaledTime;
    fixedTime = s.fixedTime;
    frameCount = s.frameCount;
    inFixedTimeStep = s.inFixedTimeStep;
}

}  // namespace engine
