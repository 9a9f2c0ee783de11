/*
 * Turns a JSON object into nav-mesh settings, driven by a table that pairs each key with the
 * member it fills and its limits. FromJson starts from the defaults and overwrites a member only
 * after its value passes the checks, so a bad entry costs a warning and the others are still read.
 */
#include "platform/navigation/NavMeshSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace engine {
namespace {

struct Member {
    const char* key;
    float NavMeshSettings::*field;
    float min, max;
};
constexpr Member kMembers[] = {
    {"agentRadius", &NavMeshSettings::agentRadius, 0.05f, 20.f},
    {"agentHeight", &NavMeshSettings::agentHeight, 0.1f, 50.f},
    {"stepHeight", &NavMeshSettings::stepHeight, 0.f, 20.f},
    {"maxSlope", &NavMeshSettings::maxSlope, 0.f, 89.f},
    {"cellSize", &NavMeshSettings::cellSize, 0.05f, 5.f},
    {"cellHeight", &NavMeshSettings::cellHeight, 0.05f, 5.f},
};

// %g drops trailing zeros, so a limit of 20 prints as "20" in warnings.
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

NavMeshSettings NavMeshSettings::FromJson(const nlohmann::json& navigation, const std::string& where) {
    NavMeshSettings s;
    // Null counts as no settings given, so it brings no warning.
    if (navigation.is_null()) return s;
    if (!navigation.is_object()) {
        Log::Warning(where + ": navigation settings must be an object; using the defaults");
        return s;
    }
    for (auto it = navigation.begin(); it != navigation.end(); ++it) {
        const Member* m = nullptr;
        for (const Member& candidate : kMembers)
            if (it.key() == candidate.key) m = &candidate;
        if (!m) {
            Log::Warning(where + ": unknown navigation setting \"" + it.key() + "\"");
            continue;
        }
        const float fallback = s.*(m->field);
        // The type test comes first because get<double>() throws on a string. A maxSlope of 95
        // exceeds 89, so it is reported and stays 45.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < m->min ||
            it->get<double>() > m->max) {
            Log::Warning(where + ": navigation setting \"" + m->key + "\" must be a number from " + Number(m->min) +
                         " to " + Number(m->max) + "; using " + Number(fallback));
            continue;
        }
        s.*(m->field) = it->get<float>();
    }
    return s;
}

}  // namespace engine
