/*
 * Keeps one process-wide list of enabled lights, filled by OnEnable and emptied by OnDisable and
 * the destructor, so mainLight can search it without walking the scene and meets no destroyed
 * light.
 */
#include "platform/render/Light.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Light*>& enabledLights() {
    static std::vector<Light*> l;
    return l;
}
void Remove(Light* light) {
    auto& l = enabledLights();
    l.erase(std::remove(l.begin(), l.end(), light), l.end());
}
}  // namespace

void Light::OnEnable() {
    auto& l = enabledLights();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void Light::OnDisable() { Remove(this); }
Light::~Light() { Remove(this); }

Light* Light::mainLight() {
    Light* best = nullptr;
    // The comparison is strict, so of two equally bright lights the one enabled first wins.
    for (Light* l : enabledLights())
        if (l->type == LightType::Directional && l->isActiveAndEnabled() && (!best || l->intensity > best->intensity))
            best = l;
    return best;
}

}  // namespace engine
