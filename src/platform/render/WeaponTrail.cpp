/*
 * Switches a trail's recording on and off.
 */
#include "platform/render/WeaponTrail.h"

#include "platform/core/GameObject.h"

namespace engine {

void WeaponTrail::Awake() {
    if (!trail) trail = GetComponent<TrailRenderer>();
    SetEmit(emitOnStart);
}

void WeaponTrail::SetEmit(bool on) {
    TrailRenderer* t = trail.get();
    // Only going from off to on clears; a repeated "on" keeps the points.
    if (t && on && !emit_) t->Clear();
    emit_ = on;
    if (t) t->emitting = on;
}

}  // namespace engine
