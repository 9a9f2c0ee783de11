// Navigation authored in a scene file: settings, sources and agents as content gives them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NavLevel.h"
#include "platform/core/ContentLoader.h"
#include "platform/navigation/RegisterNavigationTypes.h"

using namespace engine;

namespace {

// The agent comes first in the file: it wakes, and asks for the mesh, before the ground and the
// building behind it in the file are awake.
constexpr const char* kYard = R"({
  "settings": {"navigation": {"agentRadius": 0.4, "maxSlope": 40}},
  "objects": [
    {"id": 1, "name": "Dog", "position": [-6, 0, 0],
     "components": [{"type": "NavMeshAgent", "speed": 5, "stoppingDistance": 0.5,
                     "obstacleAvoidanceType": "NoObstacleAvoidance"}]},
    {"id": 2, "name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "NavMeshSource", "size": [20, 1, 20]}]},
    {"id": 3, "name": "Kennel", "position": [0, 1, 0],
     "components": [{"type": "NavMeshSource", "area": "NotWalkable", "size": [2, 2, 6]}]}
  ]
})";

TEST(NavSceneFile, AgentsAndSourcesFromASceneFileWalkTheMeshItDescribes) {
    testkit::TempDir content, data;
    std::filesystem::create_directories(content.path() + "/scenes");
    std::ofstream(content.File("scenes/Yard.json")) << kYard;
    testkit::LogCapture log;
    RegisterNavigationTypes();
    EngineConfig cfg;
    cfg.contentDir = content.path();
    cfg.dataDir = data.path();
    Engine engine(cfg);
    ContentLoader::RegisterCoreAssets();
    ASSERT_TRUE(engine.scenes().LoadNow("Yard")) << (log.lines().empty() ? "" : log.lines().front());

    Scene& scene = *engine.scenes().activeScene();
    NavMesh& nav = scene.GetService<NavMesh>();
    EXPECT_EQ(nav.origin(), NavMesh::Origin::Built);
    EXPECT_FLOAT_EQ(nav.settings().agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(nav.settings().maxSlope, 40.f);
    NavMeshAgent* dog = scene.Find("Dog")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(dog->isOnNavMesh());
    EXPECT_FLOAT_EQ(dog->speed, 5.f);
    EXPECT_EQ(dog->obstacleAvoidanceType, ObstacleAvoidanceType::NoObstacleAvoidance);

    ASSERT_TRUE(dog->SetDestination({6, 0, 0}));  // behind the kennel
    for (int i = 0; i < 60 * 8 && dog->hasPath(); ++i) engine.Frame(1.f / 60.f);
    EXPECT_FALSE(dog->hasPath());
    EXPECT_NEAR(navtest::Flat(dog->transform().position(), {6, 0, 0}), 0.5f, 0.2f);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
