// Analytic two-bone limb solver (shoulder, elbow, hand) used by the Animator's IK pass: bends the
// middle joint so the end reaches the target, or points the straightened limb at it when too far.
#pragma once

#include "platform/core/Transform.h"

namespace engine {

// Turns `upper` and `lower` (world rotations) so `end` lands on `target`. The limb bends in the
// plane it already bends in; a straight limb bends with its middle joint towards `bendHint` (a world direction).
void SolveTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, const Vector3& target,
                    const Vector3& bendHint);

}  // namespace engine
