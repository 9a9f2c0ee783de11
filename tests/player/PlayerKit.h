// Small scenes for the player tests: flat ground, the robot rig from its template, the follow camera
// rig, and the input layers the robot reads. Frames are 1/50 s, so each frame runs one physics step.
#pragma once

#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputLayer.h"
#include "player/FollowCamera.h"
#include "player/IKControl.h"
#include "player/PlayerController.h"
#include "player/ShakeObject.h"
#include "player/ThirdPersonCharacter.h"
#include "player/ThirdPersonUserControl.h"

namespace playerkit {

constexpr float kFrame = 0.02f;  // one physics step per frame

struct Robot {
    engine::GameObject* root = nullptr;
    PlayerController* controller = nullptr;
    ThirdPersonCharacter* character = nullptr;
    ThirdPersonUserControl* input = nullptr;
    engine::Animator* animator = nullptr;
    engine::Rigidbody* body = nullptr;
    IKControl* ik = nullptr;
};

struct CameraRig {
    engine::GameObject* root = nullptr;
    FollowCamera* follow = nullptr;
    ShakeObject* shake = nullptr;
    engine::Camera* camera = nullptr;
};

class PlayerTest : public ::testing::Test {
protected:
    PlayerTest();
    ~PlayerTest() override;

    // A static box whose top face is at height 0 (layer 0 unless given).
    engine::GameObject* Ground(int layer = 0, engine::Vector3 size = {200, 1, 200});
    // The robot rig from content/templates/player/Robot.json at `position`, facing `yaw` degrees.
    Robot SpawnRobot(engine::Vector3 position = {0, 0, 0}, float yaw = 0);
    // The follow camera rig from content/templates/player/CameraRig.json, following `robot` and
    // wired into its controller and locomotion input as in the gameplay scene.
    CameraRig SpawnCamera(Robot& robot);
    void Step(int frames = 1) { t.Step(frames, kFrame); }
    void RunFor(float seconds) { t.RunFor(seconds, kFrame); }

    engine::InputLayer& Virtual();
    engine::InputLayer& Touch();

    testkit::TestEngine t;
    testkit::LogCapture log;
};

// Yaw of a transform's forward direction, degrees -180..180 (0 along +Z, 90 along +X).
float YawOf(const engine::Transform& tr);

}  // namespace playerkit
