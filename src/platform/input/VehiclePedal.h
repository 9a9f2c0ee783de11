// An on-screen car control (gas, reverse, brake, steer left, steer right): held from the press to
// the release of the pointer that pressed it; a VehicleUserControl reads it every fixed step.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/input/PointerHandler.h"

namespace engine {

enum class PedalInput { Throttle, Steering, Brake };

class VehiclePedal : public Component, public PointerHandler {
public:
    PedalInput input = PedalInput::Throttle;  // what holding it drives
    float value = 1.f;  // contribution while held: throttle and steering -1..1, brake 0..1

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;  // a control hidden while pressed lets go

    void Hold() { held_ = true; }
    void LetGo() { held_ = false; }
    bool held() const { return held_; }

    FIELDS(VehiclePedal, input, value)
    METHODS(VehiclePedal, Hold, LetGo)

private:
    bool held_ = false;
    int pointer_ = 0;
};

}  // namespace engine

ENUM_NAMES(engine::PedalInput, Throttle, Steering, Brake)
