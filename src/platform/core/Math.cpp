/*
 * Implements the vector, rotation and smoothing helpers as free functions without stored state.
 * Angles enter and leave in degrees and become radians just around the trigonometry. Many
 * functions test for near-zero lengths first, because dividing by them would spread NaN or
 * infinity into positions and rotations. The vector and angle forms of SmoothDamp both reduce to
 * the scalar one, whose velocity the caller must keep between calls.
 */
#include "platform/core/Math.h"

namespace engine {

namespace Vec3 {
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
Vector3 Normalized(const Vector3& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector3(0);
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float l = glm::length(v);
    return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float l = glm::length(d);
    // Also covers a zero distance, which the division below could not take.
    if (l <= maxDelta || l == 0.f) return target;
    return current + d / l * maxDelta;
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float len2 = glm::dot(n, n);
    if (len2 < 1e-12f) return v;
    // Dividing by the squared length lets n have any length: v (1,1,0) with n (0,2,0) gives 2/4,
    // removes (0,1,0) and leaves (1,0,0).
    return v - n * (glm::dot(v, n) / len2);
}
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN.
    return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.f, 1.f)) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    float s = glm::dot(axis, glm::cross(from, to));
    // From +Z to +X around +Y the cross product is +Y, so the result is +90; swapping the two
    // gives -90.
    return s < 0 ? -a : a;
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime) {
    Vector3 r;
    for (int i = 0; i < 3; ++i) r[i] = Mathf::SmoothDamp(current[i], target[i], velocity[i], smoothTime, deltaTime);
    return r;
}
}  // namespace Vec3

namespace Quat {
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Vec3::Normalized(axis));
}
Quaternion Euler(const Vector3& d) {
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}
Vector3 ToEuler(const Quaternion& qIn) {
    // Inverse of Euler(): R = Ry * Rx * Rz. With m = rotation matrix (column-major glm),
    // the pitch comes from the forward vector's y, yaw and roll from the remaining terms.
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; forward = m[2], up = m[1], right = m[0]
    float sinX = -m[2][1];
    sinX = Mathf::Clamp(sinX, -1.f, 1.f);
    float x = std::asin(sinX);
    float y, z;
    // Pitch is within about 0.8 degrees of vertical beyond this limit. Both atan2 calls here use
    // terms scaled by the cosine of the pitch, which become too small to trust there.
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all the remaining turn into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // Turns -90 into 270, and snaps values within 1e-4 of 360 to 0 so that a tiny negative angle
    // does not read as a full turn.
    auto wrap = [](float deg) { return Mathf::Repeat(deg, 360.f) >= 360.f - 1e-4f ? 0.f : Mathf::Repeat(deg, 360.f); };
    return {wrap(x * Mathf::Rad2Deg), wrap(y * Mathf::Rad2Deg), wrap(z * Mathf::Rad2Deg)};
}
Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    Vector3 f = Vec3::Normalized(forwardIn);
    if (glm::dot(f, f) < 1e-10f) return Identity();
    Vector3 r = glm::cross(upIn, f);
    // Up is parallel to forward, so another axis must supply the right vector. Looking along +Y
    // uses +X, giving right (0,0,1) and up (1,0,0).
    if (glm::dot(r, r) < 1e-10f) r = glm::cross(std::fabs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }
float Angle(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle, hence the doubling below.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return d > 1.f - 1e-6f ? 0.f : std::acos(std::min(d, 1.f)) * 2.f * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Angle reports 0 for rotations closer than about 0.16 degrees, so this finishes the turn
    // exactly and avoids dividing by zero. Otherwise 90 degrees apart with a limit of 30 gives a
    // fraction of 1/3.
    if (angle == 0.f) return to;
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    return glm::rotation(Vec3::Normalized(from), Vec3::Normalized(to));
}
}  // namespace Quat

namespace Mathf {
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // Critically damped spring, as game cameras and damped parameters expect.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it. From 0 to 10 at rest, with smoothTime 1 and
    // deltaTime 0.5, x is 1, e about 0.368, the result about 2.63 and the new velocity about 7.37.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step reached or passed the target from the starting side; the value then lands
    // on the target and the velocity becomes 0.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = deltaTime > 0 ? (out - target) / deltaTime : 0.f;
    }
    return out;
}
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // Re-expresses the target by the shortest way round: 350 to 10 becomes 350 to 370. The result
    // is not wrapped back below 360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime);
}
}  // namespace Mathf

}  // namespace engine
