// Ground-plane helpers of the demo bot: what a person judges by looking along the ground.
#pragma once

#include "platform/core/Math.h"

namespace app {

inline engine::Vector3 Flat(engine::Vector3 v) {
    v.y = 0.f;
    return v;
}

inline float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) { return glm::length(Flat(b - a)); }

}  // namespace app
