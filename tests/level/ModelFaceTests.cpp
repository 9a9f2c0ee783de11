// The game's generated models as the renderer draws them: it culls back faces, so every triangle
// must wind as the engine's front faces do (cross(b - a, c - a) along the way its normals point,
// outwards) or the player sees the model's inside through its near side.
#include <string>

#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/render/Model.h"

using namespace engine;

namespace {

struct ModelCase {
    const char* path;  // under content/
};
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.path; }

class ModelFaces : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelFaces, EveryTriangleFacesTheWayItsNormalsPoint) {
    auto model = Model::Load(testkit::RepoContentDir() + "/" + GetParam().path);
    ASSERT_NE(model, nullptr);
    ASSERT_FALSE(model->meshes.empty());
    int faces = 0, inward = 0;
    for (const auto& mesh : model->meshes) {
        const Mesh& m = *mesh;
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            const Vector3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
            if (glm::dot(face, face) < 1e-12f) continue;  // no area: nothing to see either way
            ++faces;
            if (glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]) <= 0.f) ++inward;
        }
    }
    EXPECT_GT(faces, 0);
    EXPECT_EQ(inward, 0) << "of " << faces << " triangles";
}

// What the generators write: the robots and their weapons, the forms and their transformations,
// pick-ups, the level marker, the city, and the enemies, traffic and their effects.
INSTANTIATE_TEST_SUITE_P(
    Generated, ModelFaces,
    ::testing::Values(ModelCase{"models/robots/Robot0.gltf"}, ModelCase{"models/robots/Robot1.gltf"},
                      ModelCase{"models/robots/Robot2.gltf"}, ModelCase{"models/robots/Robot3.gltf"},
                      ModelCase{"models/robots/Gun.gltf"}, ModelCase{"models/robots/Sword.gltf"},
                      ModelCase{"models/forms/Car.gltf"}, ModelCase{"models/forms/Dino.gltf"},
                      ModelCase{"models/forms/RobotToCar.gltf"}, ModelCase{"models/forms/RobotToDino.gltf"},
                      ModelCase{"models/forms/Coin.gltf"}, ModelCase{"models/forms/HealthPack.gltf"},
                      ModelCase{"models/forms/Effects.gltf"}, ModelCase{"models/levels/FinishMarker.gltf"},
                      ModelCase{"models/city/City.gltf"}, ModelCase{"models/city/CratePiece.gltf"},
                      ModelCase{"models/Crate.gltf"}, ModelCase{"models/enemies/EnemyRobot.gltf"},
                      ModelCase{"models/enemies/EnemyHeavy.gltf"}, ModelCase{"models/enemies/EnemyCar.gltf"},
                      ModelCase{"models/enemies/EnemyTurret.gltf"}, ModelCase{"models/enemies/EnemyFx.gltf"},
                      ModelCase{"models/enemies/TrafficBlue.gltf"}, ModelCase{"models/enemies/TrafficTaxi.gltf"},
                      ModelCase{"models/enemies/TrafficWhite.gltf"}));

}  // namespace
