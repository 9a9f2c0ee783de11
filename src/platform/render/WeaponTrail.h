// The streak behind a swung weapon: an emit switch over a TrailRenderer (on the same object unless
// another is named). Switched by game code or animation events at any point of the frame; the trail
// itself records and fades its points in LateUpdate.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/TrailRenderer.h"

namespace engine {

class WeaponTrail : public Component {
public:
    Ref<TrailRenderer> trail;  // the ribbon this switch drives; the one on this object when not set
    bool emitOnStart = false;  // a weapon at rest leaves no streak until switched on

    void Awake() override;

    // On: the ribbon starts afresh at the weapon (no stretch across from the previous strike).
    // Off: no new points; the ones already recorded fade out over the trail's time.
    void SetEmit(bool on);
    bool emit() const { return emit_; }
    void Activate() { SetEmit(true); }
    void Deactivate() { SetEmit(false); }

    FIELDS(WeaponTrail, trail, emitOnStart)
    METHODS(WeaponTrail, Activate, Deactivate)

private:
    bool emit_ = false;
};

}  // namespace engine
