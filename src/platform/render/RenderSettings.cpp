/*
 * Reads the scene's "render" block in the constructor, over the defaults set in the class. Each
 * key is checked by itself, so a bad value logs a warning and leaves its field alone while the
 * others still load.
 */
#include "platform/render/RenderSettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {
namespace {
bool ReadRgb(const nlohmann::json& j, Color& out) {
    // Three numbers get an alpha of 1, so [0.4, 0.4, 0.45] becomes (0.4, 0.4, 0.45, 1). `out` is
    // written only once every element has passed, so a failed read keeps the default.
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f};
    return true;
}
}  // namespace

RenderSettings::RenderSettings(Scene& scene) {
    auto it = scene.settings().find("render");
    if (it == scene.settings().end()) return;
    const nlohmann::json& r = *it;
    auto bad = [&](const char* what) {
        Log::Warning("scene \"" + scene.name() + "\": render setting \"" + what + "\" is not valid; the default stands");
    };
    if (!r.is_object()) {
        bad("render");
        return;
    }
    if (r.contains("ambient") && !ReadRgb(r["ambient"], ambientLight)) bad("ambient");
    if (r.contains("fogColor") && !ReadRgb(r["fogColor"], fogColor)) bad("fogColor");
    if (r.contains("skyTop") && !ReadRgb(r["skyTop"], skyTopColor)) bad("skyTop");
    if (r.contains("skyHorizon") && !ReadRgb(r["skyHorizon"], skyHorizonColor)) bad("skyHorizon");
    if (r.contains("skyGround") && !ReadRgb(r["skyGround"], skyGroundColor)) bad("skyGround");
    if (r.contains("sky")) {
        if (r["sky"].is_boolean()) sky = r["sky"].get<bool>();
        else bad("sky");
    }
    if (r.contains("fog")) {
        if (r["fog"].is_boolean()) fog = r["fog"].get<bool>();
        else bad("fog");
    }
    if (r.contains("fogStart")) {
        if (r["fogStart"].is_number() && r["fogStart"].get<float>() >= 0) fogStartDistance = r["fogStart"].get<float>();
        else bad("fogStart");
    }
    if (r.contains("fogEnd")) {
        // Compared with the start distance as updated just above, so "fogStart" has to be read
        // first: with a start of 30, an end of 30 is refused and 31 passes.
        if (r["fogEnd"].is_number() && r["fogEnd"].get<float>() > fogStartDistance) fogEndDistance = r["fogEnd"].get<float>();
        else bad("fogEnd");
    }
}

}  // namespace engine
