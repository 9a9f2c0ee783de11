// The game's random numbers: one seeded generator for the run, so a seed repeats a run exactly.
// Integer ranges exclude the upper bound; float ranges include both ends.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // min <= result < max; returns min when max <= min.
    static int Range(int min, int max);
    // min <= result <= max.
    static float Range(float min, float max);
    static float value();                  // 0..1 inclusive
    static Vector3 insideUnitSphere();     // uniform in the ball of radius 1
    static Vector2 insideUnitCircle();     // uniform in the disc of radius 1
    static Vector3 onUnitSphere();
    static Quaternion rotation();
};

}  // namespace engine
