// The enemies' and traffic's generated models: geometry with no wasted triangles, clips that still
// move every part they name, and a minimap that shows their dots instead of their models.
#include <fstream>

#include "EnemyTestKit.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Minimap.h"
#include "platform/render/Model.h"

using namespace engine;

namespace {

const char* const kModels[] = {"models/enemies/EnemyRobot.gltf", "models/enemies/EnemyCar.gltf",
                               "models/enemies/EnemyTurret.gltf", "models/enemies/EnemyHeavy.gltf",
                               "models/enemies/TrafficTaxi.gltf", "models/enemies/TrafficBlue.gltf",
                               "models/enemies/TrafficWhite.gltf", "models/enemies/EnemyFx.gltf"};

class EnemyModels : public enemykit::EnemyTest {};

Transform* FindBelow(Transform& t, const std::string& name) {
    if (t.gameObject().name == name) return &t;
    for (Transform* c : t.children())
        if (Transform* f = FindBelow(*c, name)) return f;
    return nullptr;
}

// Software GL sets up every triangle it is given, so a zero-area one (a cone's side meeting at its
// tip) costs as much as a visible one.
TEST_F(EnemyModels, EveryTriangleOfTheModelsHasArea) {
    for (const char* path : kModels) {
        SCOPED_TRACE(path);
        auto model = Assets::Load<Model>(path);
        ASSERT_FALSE(model->meshes.empty());
        for (const auto& mesh : model->meshes) {
            ASSERT_EQ(mesh->indices.size() % 3, 0u) << mesh->name;
            int flat = 0;
            for (size_t i = 0; i < mesh->indices.size(); i += 3) {
                const Vector3 a = mesh->vertices[mesh->indices[i]], b = mesh->vertices[mesh->indices[i + 1]],
                              c = mesh->vertices[mesh->indices[i + 2]];
                if (glm::length(glm::cross(b - a, c - a)) * 0.5f < 1e-7f) ++flat;
            }
            EXPECT_EQ(flat, 0) << mesh->name;
        }
    }
}

TEST_F(EnemyModels, TheEnemyRobotsClipsMoveEveryPartTheyName) {
    auto model = Assets::Load<Model>("models/enemies/EnemyRobot.gltf");
    GameObject* robot = model->Instantiate(scene());
    int channels = 0;
    for (const char* clip : {"Idle", "Run", "Shoot", "Hit", "Dead"}) {
        SCOPED_TRACE(clip);
        auto c = Assets::Load<AnimationClip>(std::string("models/enemies/EnemyRobot.gltf#") + clip);
        ASSERT_FALSE(c->channels.empty());
        for (const auto& ch : c->channels) {
            Transform* part = FindBelow(robot->transform(), ch.node);
            ASSERT_NE(part, nullptr) << ch.node;
            EXPECT_NE(part->gameObject().GetComponent<MeshRenderer>(), nullptr) << ch.node << " has its mesh";
            ++channels;
        }
    }
    EXPECT_GT(channels, 20);
}

// On the map each enemy and traffic car is its dot: the map's camera draws the dots and none of
// the models under them.
TEST_F(EnemyModels, TheMinimapDrawsTheDotsOfEnemiesAndTrafficButNotTheirModels) {
    std::ifstream in(testkit::RepoContentDir() + "/scenes/GamePlay.json");
    ASSERT_TRUE(in) << "the gameplay scene";
    const nlohmann::json doc = nlohmann::json::parse(in);
    int mask = 0;
    bool found = false;
    for (const auto& o : doc.at("objects"))
        if (o.value("name", "") == "Minimap")
            for (const auto& c : o.at("components"))
                if (c.value("type", "") == "Camera") {
                    mask = c.value("cullingMask", -1) | (1 << Minimap::markerLayer);  // the map adds its dots' layer
                    found = true;
                }
    ASSERT_TRUE(found) << "the gameplay scene's minimap camera";
    auto drawn = [&](const GameObject& g) { return (mask & (1 << (g.layer & 31))) != 0; };

    for (const char* path : {"templates/enemies/EnemyRobot.json", "templates/enemies/EnemyCar.json",
                             "templates/enemies/EnemyHeavy.json", "templates/enemies/TrafficTaxi.json",
                             "templates/enemies/TrafficBlue.json", "templates/enemies/TrafficWhite.json"}) {
        SCOPED_TRACE(path);
        GameObject* enemy = engine::Instantiate(*Assets::Load<SceneTemplate>(path), {0, 0, 0}, Quat::Identity());
        ASSERT_NE(enemy, nullptr);
        Step();
        int dots = 0, models = 0;
        for (MeshRenderer* r : enemy->GetComponentsInChildren<MeshRenderer>()) {
            if (r->gameObject().layer == Minimap::markerLayer) {
                ++dots;
                EXPECT_TRUE(drawn(r->gameObject()));
            } else {
                ++models;
                EXPECT_FALSE(drawn(r->gameObject())) << r->gameObject().name;
            }
        }
        EXPECT_EQ(dots, 1);
        EXPECT_GT(models, 3);
        scene().Destroy(enemy);
        Step();
    }
}

}  // namespace
