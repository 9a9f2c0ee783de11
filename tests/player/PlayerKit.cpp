/*
 * Builds the scenes the player tests share, on the fixture's own TestEngine. Types are registered
 * and the GameManager reset before a test body runs, because the robot and camera rig are then
 * instantiated from templates. A robot has to be spawned before its camera, since spawning the
 * camera writes into the robot's controller and input components.
 */
#include "PlayerKit.h"

#include "RegisterTypes.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "session/GameManager.h"

using namespace engine;

namespace playerkit {

PlayerTest::PlayerTest() {
    app::RegisterAllTypes();
    GameManager::ResetForTests();
    GameManager::Instance().CurrentPlayer = 0;
}

// The GameManager is shared between tests, so it is reset here as well as in the constructor, and
// no state leaks into tests outside this fixture.
PlayerTest::~PlayerTest() { GameManager::ResetForTests(); }

InputLayer& PlayerTest::Virtual() { return LayerOf(InputLayerId::Virtual); }
InputLayer& PlayerTest::Touch() { return LayerOf(InputLayerId::Touch); }

GameObject* PlayerTest::Ground(int layer, Vector3 size) {
    GameObject* g = t.scene().CreateObject("Ground");
    g->layer = layer;
    // The box is centred on its position, so it is lowered by half its height: a size of 1 puts
    // the centre at -0.5 and the top at 0.
    g->transform().SetPosition({0, -size.y / 2, 0});
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize(size);
    return g;
}

Robot PlayerTest::SpawnRobot(Vector3 position, float yaw) {
    auto tpl = Assets::Load<SceneTemplate>("templates/player/Robot.json");
    Quaternion rotation = Quat::Euler(0, yaw, 0);
    Robot r;
    r.root = ContentLoader::Instantiate(t.scene(), *tpl, nullptr, &position, &rotation);
    r.controller = r.root->GetComponent<PlayerController>();
    r.character = r.root->GetComponent<ThirdPersonCharacter>();
    r.input = r.root->GetComponent<ThirdPersonUserControl>();
    r.animator = r.root->GetComponent<Animator>();
    r.body = r.root->GetComponent<Rigidbody>();
    r.ik = r.root->GetComponent<IKControl>();
    return r;
}

CameraRig PlayerTest::SpawnCamera(Robot& robot) {
    auto tpl = Assets::Load<SceneTemplate>("templates/player/CameraRig.json");
    CameraRig c;
    c.root = ContentLoader::Instantiate(t.scene(), *tpl, nullptr, nullptr, nullptr);
    c.follow = c.root->GetComponent<FollowCamera>();
    c.shake = c.root->GetComponent<ShakeObject>();
    c.camera = c.root->GetComponentInChildren<Camera>();
    c.follow->Target = robot.root;
    robot.controller->mainCam = &c.root->transform();
    robot.input->m_Cam = &c.root->transform();
    return c;
}

float YawOf(const Transform& tr) {
    Vector3 f = tr.forward();
    // x comes first so that the angle is measured from +Z: forward (1, 0, 0) gives 90 and (0, 0,
    // 1) gives 0.
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

}  // namespace playerkit
