// Checks shared by the collider shapes: sizes Bullet can take, with the reason when it cannot.
#pragma once

#include <cmath>
#include <string>

#include "platform/core/Math.h"

namespace engine {

// Shortest plain form of a number for messages: 2, 0.5, -1.25, nan.
inline std::string FormatNumber(float x) {
    if (!std::isfinite(x)) return std::isnan(x) ? "nan" : (x > 0 ? "inf" : "-inf");
    std::string s = std::to_string(x);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

inline std::string FormatVector(const Vector3& v) {
    // Appended piece by piece: GCC 12's optimiser warns (wrongly) about "(" + std::string.
    std::string s = "(";
    s += FormatNumber(v.x);
    s += ", ";
    s += FormatNumber(v.y);
    s += ", ";
    s += FormatNumber(v.z);
    s += ")";
    return s;
}

inline bool PositiveNumber(float v, const char* what, std::string& problem) {
    if (std::isfinite(v) && v > 0.f) return true;
    problem = std::string(what) + " " + FormatNumber(v) + " must be above 0";
    return false;
}

inline bool PositiveSize(const Vector3& v, const char* what, std::string& problem) {
    if (Mathf::IsFinite(v) && v.x > 0.f && v.y > 0.f && v.z > 0.f) return true;
    problem = std::string(what) + " " + FormatVector(v) + " must be above 0 on every axis";
    return false;
}

inline bool FiniteCentre(const Vector3& c, std::string& problem) {
    if (Mathf::IsFinite(c)) return true;
    problem = "center " + FormatVector(c) + " is not finite";
    return false;
}

}  // namespace engine
