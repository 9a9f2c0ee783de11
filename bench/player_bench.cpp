// Cost of the robot on foot: a running, turning robot with its follow camera on flat ground, from the
// game's own templates and clips. Reports µs per frame: the whole headless frame (input, physics
// step, locomotion, controller, animation with root motion, camera), and the player components'
// own per-frame work alone.
#include <benchmark/benchmark.h>

#include "RegisterTypes.h"

#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/Time.h"
#include "platform/input/InputLayer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/FollowCamera.h"
#include "player/PlayerController.h"
#include "player/ThirdPersonUserControl.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

struct World {
    Engine engine;
    Scene* scene = nullptr;
    GameObject* robot = nullptr;
    FollowCamera* follow = nullptr;
    long frame = 0;

    World() : engine(EngineConfig{std::string(IRONHORN_SOURCE_DIR) + "/content", "/tmp", 1, true}) {
        Log::SetStderr(false);
        app::RegisterAllTypes();  // the robot's controller names the combat behaviours too
        scene = &engine.scenes().CreateScene("Bench");
        GameObject* ground = scene->CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({2000, 1, 2000});
        auto robotTpl = Assets::Load<SceneTemplate>("templates/player/Robot.json");
        auto camTpl = Assets::Load<SceneTemplate>("templates/player/CameraRig.json");
        robot = ContentLoader::Instantiate(*scene, *robotTpl, nullptr, nullptr, nullptr);
        GameObject* rig = ContentLoader::Instantiate(*scene, *camTpl, nullptr, nullptr, nullptr);
        follow = rig->GetComponent<FollowCamera>();
        follow->Target = robot;
        robot->GetComponent<PlayerController>()->mainCam = &rig->transform();
        robot->GetComponent<ThirdPersonUserControl>()->m_Cam = &rig->transform();
        LayerOf(InputLayerId::Virtual).SetAxis("Vertical", 1);
        for (int i = 0; i < 120; ++i) Step();  // warm-up: start, first transitions
    }
    // Runs a frame with the stick swinging slowly left and right: the robot runs in long curves.
    void Step() {
        LayerOf(InputLayerId::Virtual).SetAxis("Horizontal", 0.4f * std::sin(float(frame++) * 0.01f));
        engine.Frame(kFrame);
    }
};

World& TheWorld() {
    static World w;
    return w;
}

void BM_RobotRunningFrame(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) w.Step();
    state.counters["speed_m_per_s"] = double(glm::length(w.robot->GetComponent<Rigidbody>()->velocity()));
}
BENCHMARK(BM_RobotRunningFrame)->Unit(benchmark::kMicrosecond);

// The player components' own work of one frame at 60 fps (about one physics step): locomotion
// input and movement request, controller fire handling, and the follow camera placement.
void BM_RobotComponentsOnly(benchmark::State& state) {
    World& w = TheWorld();
    auto* input = w.robot->GetComponent<ThirdPersonUserControl>();
    auto* controller = w.robot->GetComponent<PlayerController>();
    Time::deltaTime = kFrame;
    for (auto _ : state) {
        input->Update();
        input->FixedUpdate();
        controller->Update();
        w.follow->LateUpdate();
    }
}
BENCHMARK(BM_RobotComponentsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
