#include "platform/animation/TwoBoneIK.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kEpsilon = 1e-5f;  // world units; shorter bones and distances count as zero

float AngleBetween(const Vector3& a, const Vector3& b) {
    return std::acos(Mathf::Clamp(glm::dot(a, b), -1.f, 1.f));
}
}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, const Vector3& target,
                    const Vector3& bendHint) {
    const Vector3 a = upper.position(), b = lower.position(), c = end.position();
    const float lab = glm::length(b - a), lbc = glm::length(c - b);
    if (lab < kEpsilon || lbc < kEpsilon) return;
    // Keep the reach strictly inside the triangle inequality so the angles stay defined.
    const float lat = Mathf::Clamp(glm::length(target - a), std::fabs(lab - lbc) + kEpsilon, lab + lbc - kEpsilon);

    const Vector3 ba = (a - b) / lab, bc = (c - b) / lbc;
    Vector3 axis = glm::cross(ba, bc);
    if (glm::length(axis) < kEpsilon) axis = glm::cross(bendHint, ba);  // elbow towards the hint
    if (glm::length(axis) < kEpsilon) axis = glm::cross(ba, Vector3(0, 0, 1));
    if (glm::length(axis) < kEpsilon) axis = glm::cross(ba, Vector3(1, 0, 0));
    axis = glm::normalize(axis);
    // Elbow: the interior angle the law of cosines asks for; turning about ba x bc opens it.
    const float current = AngleBetween(ba, bc);
    const float wanted = std::acos(Mathf::Clamp((lab * lab + lbc * lbc - lat * lat) / (2 * lab * lbc), -1.f, 1.f));
    lower.SetRotation(glm::angleAxis(wanted - current, axis) * lower.rotation());

    // Shoulder: swing the limb so the end points at the target.
    const Vector3 toEnd = end.position() - a, toTarget = target - a;
    if (glm::length(toEnd) < kEpsilon || glm::length(toTarget) < kEpsilon) return;
    upper.SetRotation(Quat::FromToRotation(glm::normalize(toEnd), glm::normalize(toTarget)) * upper.rotation());
}

}  // namespace engine
