#include "platform/input/VehicleUserControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/VehicleController.h"

namespace engine {

void VehicleUserControl::Awake() {
    if (!vehicle) vehicle = GetComponent<VehicleController>();
    LayerOf(layer);  // the layer exists before the first step reads it
}

// The vehicle may be added after this component (code, not content): look again before the first step.
void VehicleUserControl::Start() {
    if (!vehicle) vehicle = GetComponent<VehicleController>();
}

void VehicleUserControl::FixedUpdate() {
    VehicleController* car = vehicle.get();
    if (!car) return;
    const InputLayer& in = LayerOf(layer);
    float t = in.GetAxis(throttleAxis), s = in.GetAxis(steeringAxis), b = in.GetAxis(brakeAxis);
    for (const auto& ref : pedals) {
        const VehiclePedal* p = ref.get();
        if (!p || !p->held()) continue;
        switch (p->input) {
            case PedalInput::Throttle: t += p->value; break;
            case PedalInput::Steering: s += p->value; break;
            case PedalInput::Brake: b += p->value; break;
        }
    }
    throttle_ = std::clamp(t, -1.f, 1.f);
    steering_ = std::clamp(s, -1.f, 1.f);
    brake_ = std::clamp(b, 0.f, 1.f);
    if (throttle_ == 0.f && brake_ == 0.f) brake_ = coastBrake;
    car->SetThrottle(throttle_);
    car->SetSteering(steering_);
    car->SetBrake(brake_);
}

void VehicleUserControl::OnDisable() {
    throttle_ = steering_ = 0.f;
    brake_ = 0.f;
    if (VehicleController* car = vehicle.get()) {
        car->SetThrottle(0.f);
        car->SetSteering(0.f);
        car->SetBrake(1.f);  // a car left alone stands still
    }
}

}  // namespace engine
