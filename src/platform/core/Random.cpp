/*
 * Draws the game's random numbers from the current engine's Mersenne Twister, or from a fixed-seed
 * one when there is no engine, and builds every float and geometric draw on the same 0 to 1 value.
 */
#include "platform/core/Random.h"

#include <random>

#include "platform/core/Engine.h"

namespace engine {
namespace {
std::mt19937_64& gen() {
    static std::mt19937_64 outside(1);  // draws made with no engine (tools)
    return Engine::HasCurrent() ? Engine::Current().randomGenerator() : outside;
}
// 0..1 inclusive of both ends, as float ranges of the game expect.
float unitInclusive() {
    constexpr uint64_t kSteps = (1ull << 24);
    // The remainder runs from 0 to 2^24, which a float holds exactly, so both 0 and 1 can come
    // out.
    return float(gen()() % (kSteps + 1)) / float(kSteps);
}
}  // namespace

void Random::InitState(uint64_t seed) { gen().seed(seed); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits so that INT_MIN to INT_MAX cannot overflow. From -2 to 3 the span is 5
    // and results run from -2 to 2.
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(gen()() % span));
}
float Random::Range(float min, float max) { return min + (max - min) * unitInclusive(); }
float Random::value() { return unitInclusive(); }

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}
Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}
Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float l = glm::length(p);
        // Points too near the centre are drawn again, as their length is no good to divide by.
        if (l > 1e-3f) return p / l;
    }
}
Quaternion Random::rotation() {
    return Quat::Euler(Range(0.f, 360.f), Range(0.f, 360.f), Range(0.f, 360.f));
}

}  // namespace engine
