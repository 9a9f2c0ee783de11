#include "FightBenchmark.h"

#include <memory>

#include "enemies/EnemyHealthManager.h"
#include "enemies/Robot_AI.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneTemplate.h"
#include "platform/navigation/NavMesh.h"
#include "player/HealthManager.h"
#include "player/Transformation.h"

namespace app {

namespace {
engine::GameObject* Robot(engine::Scene& scene) {
    auto* forms = scene.FindObjectOfType<Transformation>();
    return forms ? forms->currentPlayer.get() : scene.FindWithTag("Player");
}
}  // namespace

bool SetUpLevel(engine::Engine& e) {
    using namespace engine;
    if (!e.scenes().LoadNow("GamePlay")) return false;
    e.Frame(1.f / 60.f);  // start-up: the level, the robot at its spawn, the nav-mesh
    Scene& scene = *e.scenes().activeScene();
    GameObject* robot = Robot(scene);
    if (!robot) {
        Log::Error("benchmark: the gameplay scene has no robot");
        return false;
    }
    // Every form: a switch hands the health on, but a form may be taken before it has one.
    auto* forms = scene.FindObjectOfType<Transformation>();
    for (GameObject* form : {robot, forms ? forms->Car.get() : nullptr, forms ? forms->Dino.get() : nullptr})
        if (form)
            for (HealthManager* h : form->GetComponentsInChildren<HealthManager>(true)) h->playerHealth = 1e30f;
    return true;
}

bool SetUpFight(engine::Engine& e, int enemies) {
    using namespace engine;
    if (!SetUpLevel(e)) return false;
    Scene& scene = *e.scenes().activeScene();
    GameObject* robot = Robot(scene);
    const char* kinds[] = {"templates/enemies/EnemyRobot.json", "templates/enemies/EnemyRobot.json",
                           "templates/enemies/EnemyCar.json", "templates/enemies/EnemyHeavy.json"};
    const Vector3 centre = robot->transform().position();
    for (int i = 0; i < enemies; ++i) {
        auto tpl = Assets::Load<SceneTemplate>(kinds[i % 4]);
        NavMeshHit hit;
        Vector3 p;
        int tries = 0;
        do {
            Vector2 d = Random::insideUnitCircle();
            float r = Random::Range(25.f, 60.f);
            p = centre + Vector3(d.x, 0, d.y) * (r / std::max(glm::length(d), 1e-3f));
        } while (!NavMesh::SamplePosition(p, 4.f, -1, hit) && ++tries < 50);
        GameObject* e = Instantiate(*tpl, hit.hit ? hit.position : p, Quat::LookRotation(centre - p));
        // The crowd stays this strong through the measured frames, whatever the crossfire does.
        if (auto* h = e ? e->GetComponent<EnemyHealthManager>() : nullptr) h->Health = h->TotalHealth = 1e9f;
    }
    // Shots and effects come from the pool: fill it before the timed frames, as a level's first
    // seconds would.
    for (const char* t : {"templates/enemies/RayShot.json", "templates/enemies/Impact.json",
                          "templates/enemies/MuzzleFlash.json", "templates/enemies/Bullet.json"})
        TemplatePools::Prewarm(Assets::Load<SceneTemplate>(t), 4 * enemies + 16);
    TemplatePools::Prewarm(Assets::Load<SceneTemplate>("templates/enemies/Rocket.json"), enemies + 4);
    TemplatePools::Prewarm(Assets::Load<SceneTemplate>("templates/enemies/Explosion.json"), enemies / 2 + 4);
    return true;
}

}  // namespace app
