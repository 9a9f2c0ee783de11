// The car: Bullet's raycast vehicle on the Rigidbody of the same object (four wheels with suspension,
// engine force, brake, steering). Named inputs feed it (SetInput); it acts in FixedUpdate and the
// world advances it with the step. Local axes: +Z forward, +X right, +Y up.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class btRaycastVehicle;
class btVehicleRaycaster;

namespace engine {

class PhysicsWorld;
class Rigidbody;
class Transform;

class VehicleController : public Component {
public:
    VehicleController();
    ~VehicleController() override;

    float maxEngineForce = 3000.f;   // N at full throttle, per driven wheel, >= 0
    float maxBrakeForce = 150.f;     // brake impulse per wheel and step at full brake, >= 0
    float maxSteerAngle = 30.f;      // degrees at full steering, 0..60
    bool frontWheelDrive = false;    // false: rear wheels drive
    float wheelRadius = 0.4f;        // units, > 0
    float wheelWidth = 0.3f;         // units, > 0 (placement only)
    float axleHalfWidth = 0.9f;      // lateral distance from the centre to each wheel, units, > 0
    float frontAxle = 1.3f;          // local z of the front wheels, units
    float rearAxle = -1.3f;          // local z of the rear wheels, units
    float connectionHeight = 0.f;    // local y where the suspension is attached, units
    float suspensionRestLength = 0.4f;   // units, > 0
    float suspensionStiffness = 30.f;    // 1/s² per unit of mass, > 0
    float suspensionCompression = 2.3f;  // damping while compressing, >= 0
    float suspensionDamping = 4.4f;      // damping while extending, >= 0
    float frictionSlip = 2.f;            // tyre grip, > 0
    float rollInfluence = 0.1f;          // 0..1: lower keeps the car from rolling over in turns
    // Input names that SetInput understands: throttle -1..1 (negative reverses), steering -1..1
    // (positive turns right), brake 0..1.
    std::string throttleInput = "Vertical";
    std::string steeringInput = "Horizontal";
    std::string brakeInput = "Brake";
    // Optional wheel models turned and moved with the wheels: front left, front right, rear left, rear right.
    std::array<Ref<Transform>, 4> wheelModels;

    // Feeds one named input; names that are not this car's are ignored.
    void SetInput(std::string_view name, float value);
    void SetThrottle(float v);  // -1..1
    void SetSteering(float v);  // -1..1
    void SetBrake(float v);     // 0..1
    float throttle() const { return throttle_; }
    float steering() const { return steering_; }
    float brake() const { return brake_; }

    float speed() const;         // units per second, along the ground, >= 0
    float forwardSpeed() const;  // units per second along the car's forward axis, negative in reverse
    int wheelsOnGround() const;
    bool ready() const { return vehicle_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    FIELDS(VehicleController, maxEngineForce, maxBrakeForce, maxSteerAngle, frontWheelDrive, wheelRadius,
           wheelWidth, axleHalfWidth, frontAxle, rearAxle, connectionHeight, suspensionRestLength,
           suspensionStiffness, suspensionCompression, suspensionDamping, frictionSlip, rollInfluence,
           throttleInput, steeringInput, brakeInput, wheelModels)
    METHODS(VehicleController, SetThrottle, SetSteering, SetBrake)

private:
    friend class PhysicsWorld;
    bool Build();
    void Release();
    void AfterStep();  // wheel models follow the wheels

    Ref<Rigidbody> body_;
    bool refused_ = false;  // bad wheel settings: warned once, no car until re-enabled
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    PhysicsWorld* world_ = nullptr;
    float throttle_ = 0, steering_ = 0, brake_ = 0;
};

}  // namespace engine
