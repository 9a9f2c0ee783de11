/*
 * Builds the world the enemy tests run in piece by piece, so that a test asks for no more than it
 * needs. The constructor resets state shared by the whole process and adds the GameController;
 * ground, player forms, manager and robots then come from separate calls, which put objects into
 * the scene and keep pointers to the parts that tests read later. Templates are put together from
 * JSON in memory.
 */
#include "EnemyTestKit.h"

#include "RegisterTypes.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshSource.h"
#include "platform/ui/Canvas.h"
#include "session/GameManager.h"

using namespace engine;

namespace enemykit {

// Types, GameManager, time scale and random state outlive a single test, so they are set here
// before anything is built; the fixed seed makes random choices repeat from run to run. The engine
// member already exists when this body runs, so scene() can be used.
EnemyTest::EnemyTest() {
    app::RegisterAllTypes();
    GameManager::ResetForTests();
    Time::timeScale = 1.f;
    Random::InitState(1);
    // A coarse mesh builds fast; the tests need places, not fine edges.
    scene().settings()["navigation"] = {{"cellSize", 0.5}, {"cellHeight", 0.2}};
    GameObject* lc = scene().CreateObject("GameController");
    lc->SetTag("GameController");
    level = lc->AddComponent<FixtureLevelController>();
}

// The time scale is global: a test that froze the game would otherwise leave it frozen for the
// next one.
EnemyTest::~EnemyTest() { Time::timeScale = 1.f; }

GameObject* EnemyTest::Ground(float half) {
    GameObject* g = scene().CreateObject("Ground");
    // The box is 1 unit high, so its centre at -0.5 puts the walkable top at y = 0. With half = 60
    // it measures 120 by 1 by 120.
    g->transform().SetPosition({0, -0.5f, 0});
    auto* s = g->AddComponent<NavMeshSource>();
    s->size = {2 * half, 1, 2 * half};
    return g;
}

GameObject* EnemyTest::PlayerForm(const std::string& name, Vector3 at, const std::string& tag) {
    GameObject* g = scene().CreateObject(name);
    g->SetTag(tag);
    g->transform().SetPosition(at);
    g->AddComponent<HealthManager>();
    // The first form made becomes the current player. Later calls add forms without changing that,
    // so a test must call SwitchTo to move on to them.
    if (!transformation) {
        GameObject* tr = scene().CreateObject("Transformation");
        transformation = tr->AddComponent<Transformation>();
        transformation->currentPlayer = g;
    }
    return g;
}

void EnemyTest::Manager(std::vector<int> levelPoints) {
    GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* st = scene().CreateObject("ScoreText", &canvas->transform());
    scoreText = st->AddComponent<Text>();
    GameObject* pt = scene().CreateObject("AnimText", &canvas->transform());
    popText = pt->AddComponent<Text>();
    pt->SetActive(false);
    GameObject* m = scene().CreateObject("GamePlayManager");
    gp = m->AddComponent<GamePlayManager>();
    gp->LevelPoints = std::move(levelPoints);
    gp->AnimText = popText;
    spawner = m->AddComponent<Enemy_Wave_Spawner>();
    spawner->scoreText = scoreText;
    // Off until a test gives it enemy types and a player: Start runs on the first frame.
    spawner->SetEnabled(false);
}

// Parsed on the first call and then shared by all robots. The parameters can be set and read, but
// Idle is the one state and has no transitions, so the animator stays there whatever they hold.
std::shared_ptr<AnimatorController> EnemyTest::EnemyController() {
    static std::shared_ptr<AnimatorController> c = AnimatorController::FromJson(R"({
      "parameters": [{"name": "Run", "type": "bool"}, {"name": "Shoot", "type": "bool"},
                     {"name": "Dead", "type": "bool"}, {"name": "Idle", "type": "bool"},
                     {"name": "Hit", "type": "trigger"}],
      "clips": {"Idle": {"path": null}},
      "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [{"name": "Idle", "clip": "Idle"}]}]})");
    return c;
}

GameObject* EnemyTest::EnemyRobot(Vector3 at, float detection, float attack) {
    GameObject* g = scene().CreateObject("Enemy Robot");
    g->SetTag("Enemy");
    g->layer = 10;
    g->transform().SetPosition(at);
    g->AddComponent<NavMeshAgent>();
    auto* anim = g->AddComponent<Animator>();
    anim->controller = EnemyController();
    auto* ai = g->AddComponent<Robot_AI>();
    ai->Detection_Radius = detection;
    ai->Attack_Radius = attack;
    ai->wanderRadius = 10.f;
    ai->wanderTimer = 2.f;
    g->AddComponent<EnemyHealthManager>();
    return g;
}

std::shared_ptr<SceneTemplate> EnemyTest::Template(const std::string& path, nlohmann::json objects) {
    return std::make_shared<SceneTemplate>(path, nlohmann::json{{"objects", std::move(objects)}});
}

// Health and TotalHealth get the same value, so the enemy starts at full health. The explicit
// json::array calls keep the one-element lists as arrays.
std::shared_ptr<SceneTemplate> EnemyTest::EnemyTemplate(int reward, float health) {
    return Template("templates/test/Enemy.json",
                    nlohmann::json::array({{{"id", 1}, {"name", "Enemy"}, {"tag", "Enemy"}, {"layer", 10},
                                            {"components", nlohmann::json::array({{{"type", "EnemyHealthManager"},
                                                                                   {"Health", health},
                                                                                   {"TotalHealth", health},
                                                                                   {"scoreReward", reward}}})}}}));
}

// Objects that are switched off or already marked for destruction are left out, so an enemy on its
// way out no longer counts.
int EnemyTest::CountTagged(const std::string& tag) {
    int n = 0;
    for (GameObject* g : scene().FindGameObjectsWithTag(tag))
        if (g->activeInHierarchy() && !g->destroyRequested()) ++n;
    return n;
}

}  // namespace enemykit
