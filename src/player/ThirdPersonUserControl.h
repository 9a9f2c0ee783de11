// The robot's locomotion input: every frame it notices a jump request (with its forward dash) and
// turns the robot on the spot from the touch layer; every physics step it turns the virtual stick
// into a camera-relative movement request for ThirdPersonCharacter.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class ThirdPersonCharacter;

class ThirdPersonUserControl : public engine::Component {
public:
    bool takeHorizontalInput = true;  // free movement; cleared in aim mode (no strafing, slower, backwards)
    float rotationSpeed = 120;        // degrees per second per unit of the touch "Horizontal" axis, turn on the spot
    ThirdPersonCharacter* m_Character = nullptr;
    engine::Ref<engine::Transform> m_Cam;  // whose view defines "forward"; may be empty (world axes)
    engine::Vector3 m_CamForward{0, 0, 1};
    engine::Vector3 m_Move{0, 0, 0};  // world-space request of the last physics step
    bool m_Jump = false;              // a jump was requested and not yet handed to the character
    float h = 0;                      // horizontal axis of the last physics step (0 in aim mode)

    static constexpr float k_DashAcceleration = 500;  // m/s² for one physics step with every jump request
    static constexpr float k_AimWalkLimit = 0.6f;     // largest request in aim mode

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    FIELDS(ThirdPersonUserControl, takeHorizontalInput, rotationSpeed, m_Cam)
};
