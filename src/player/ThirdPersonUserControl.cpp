#include "player/ThirdPersonUserControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/InputLayer.h"
#include "platform/physics/Rigidbody.h"
#include "player/ThirdPersonCharacter.h"

using namespace engine;

void ThirdPersonUserControl::Start() { m_Character = GetComponent<ThirdPersonCharacter>(); }

void ThirdPersonUserControl::Update() {
    InputLayer& input = LayerOf(InputLayerId::Virtual);
    if (!m_Jump) {
        m_Jump = input.GetButtonDown("Jump");
        if (m_Jump && m_Character && m_Character->m_Rigidbody) {
            // Every jump request comes with a forward dash, on the ground and in the air.
            m_Character->m_Rigidbody->AddForce(transform().forward() * k_DashAcceleration, ForceMode::Acceleration);
            // The dash clip's cue: in the air the request is only a dash.
            if (!m_Character->m_IsGrounded && m_Character->m_Animator) m_Character->m_Animator->SetTrigger("Dash");
        }
    }
    // Turning on the spot only while no forward or backward input is given.
    if (input.GetAxis("Vertical") == 0.f) {
        float turn = LayerOf(InputLayerId::Touch).GetAxis("Horizontal");
        if (turn != 0.f) transform().Rotate(Vector3(0, 1, 0), rotationSpeed * turn * Time::deltaTime, true);
    }
}

void ThirdPersonUserControl::FixedUpdate() {
    InputLayer& input = LayerOf(InputLayerId::Virtual);
    float v = input.GetAxis("Vertical");
    h = takeHorizontalInput ? input.GetAxis("Horizontal") : 0.f;
    bool crouch = Input::GetKey(KeyCode::C);

    if (Transform* cam = m_Cam.get()) {
        Vector3 f = cam->forward();
        f.y = 0.f;
        m_CamForward = Vec3::Normalized(f);
        if (!takeHorizontalInput) m_Move = Mathf::Clamp(std::fabs(v), 0.f, k_AimWalkLimit) * m_CamForward + h * cam->right();
        else m_Move = v * m_CamForward + h * cam->right();
    } else {
        m_Move = v * Vec3::Forward() + h * Vec3::Right();
    }
    if (m_Character) m_Character->Move(m_Move, crouch, m_Jump);
    m_Jump = false;
}
