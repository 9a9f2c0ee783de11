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

}  // namespace engine
