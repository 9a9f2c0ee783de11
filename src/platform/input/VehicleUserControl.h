// The driver of a VehicleController: every fixed step, before the vehicle acts, it adds up the named
// axes of an input layer (keys and gamepad on desktop) and the held on-screen pedals, and hands the
// vehicle throttle, steering and brake. Switched off (or its object hidden), it leaves the car idle.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/input/InputLayer.h"
#include "platform/input/VehiclePedal.h"
#include "platform/physics/VehicleController.h"

namespace engine {

class VehicleUserControl : public Component {
public:
    Ref<VehicleController> vehicle;  // the car driven; the one on this object when left empty
    InputLayerId layer = InputLayerId::Virtual;
    std::string throttleAxis = "Vertical";   // -1..1, negative reverses
    std::string steeringAxis = "Horizontal"; // -1..1, positive turns right
    std::string brakeAxis = "Brake";         // 0..1
    std::vector<Ref<VehiclePedal>> pedals;   // on-screen controls
    float coastBrake = 0.05f;  // brake 0..1 applied while neither throttle nor brake is given

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

    // This step's combined inputs, after clamping.
    float throttle() const { return throttle_; }
    float steering() const { return steering_; }
    float brake() const { return brake_; }

    FIELDS(VehicleUserControl, vehicle, layer, throttleAxis, steeringAxis, brakeAxis, pedals, coastBrake)

private:
    float throttle_ = 0, steering_ = 0, brake_ = 0;
};

}  // namespace engine
