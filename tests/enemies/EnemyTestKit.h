// A small gameplay world for the enemy tests: flat nav-mesh ground, a fixture player form with a
// health receiver, the form switcher, the scene's shared references with the wave spawner, and
// enemies and weapons built in code or from templates written in the test. Fixed 1/60 s frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestKit.h"
#include "enemies/EnemyHealthManager.h"
#include "enemies/Enemy_Wave_Spawner.h"
#include "enemies/Robot_AI.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneTemplate.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/ui/Text.h"
#include "player/GamePlayManager.h"
#include "player/HealthManager.h"
#include "player/Transformation.h"
#include "session/LevelControllerBase.h"

namespace enemykit {

constexpr float kFrame = 1.f / 60.f;

// Stands for the level controller: counts the objective reports that reach it.
class FixtureLevelController : public LevelControllerBase {
public:
    int reports = 0;
    void OnLevelCheck(int) override { ++reports; }
    FIELDS(FixtureLevelController)
};

// Records every damage message that reaches its object, in order.
class DamageRecorder : public engine::Component {
public:
    std::vector<std::string> got;  // "ApplyDamage 20", "ReceiveDamage 500", "Hit"
    void ApplyDamage(float d) { got.push_back("ApplyDamage " + std::to_string(int(d))); }
    void ReceiveDamage(float d) { got.push_back("ReceiveDamage " + std::to_string(int(d))); }
    FIELDS(DamageRecorder)
    METHODS(DamageRecorder, ApplyDamage, ReceiveDamage)
};

class EnemyTest : public ::testing::Test {
protected:
    EnemyTest();
    ~EnemyTest() override;

    engine::Scene& scene() { return t.scene(); }
    void Step(int frames = 1) { t.Step(frames, kFrame); }
    void Run(float seconds) { Step(int(seconds * 60.f + 0.5f)); }

    // Walkable ground spanning -half..half on x and z, top at y = 0.
    engine::GameObject* Ground(float half);
    // The player's robot form at `at` (tag "Player", a HealthManager) and the form switcher naming it.
    engine::GameObject* PlayerForm(const std::string& name, engine::Vector3 at, const std::string& tag = "Player");
    void SwitchTo(engine::GameObject* form) { transformation->currentPlayer = form; }
    // The GamePlayManager object with the wave spawner, score line and pop-up; no enemy types yet.
    void Manager(std::vector<int> levelPoints = {200, 400});
    // An enemy robot built in code: agent, animator with Run/Shoot/Dead/Idle/Hit, behaviour, health.
    engine::GameObject* EnemyRobot(engine::Vector3 at, float detection = 30.f, float attack = 10.f);
    // A template made from JSON objects (same form as a content file).
    std::shared_ptr<engine::SceneTemplate> Template(const std::string& path, nlohmann::json objects);
    // A minimal enemy template: tag Enemy, layer 10, an EnemyHealthManager with `reward`.
    std::shared_ptr<engine::SceneTemplate> EnemyTemplate(int reward = 10, float health = 100.f);
    static std::shared_ptr<engine::AnimatorController> EnemyController();
    int CountTagged(const std::string& tag);

    testkit::TestEngine t;
    testkit::LogCapture log;
    Transformation* transformation = nullptr;
    GamePlayManager* gp = nullptr;
    Enemy_Wave_Spawner* spawner = nullptr;
    engine::Text* scoreText = nullptr;
    engine::Text* popText = nullptr;
    FixtureLevelController* level = nullptr;
};

}  // namespace enemykit
