// The city's static geometry as the gameplay scene draws it: cut into tiles of about one cell of the
// ground plan, so that each view (the main camera, the minimap, the sun's shadow box) draws only
// the tiles it sees, and with every tile drawn once, so that nothing of the city is lost or doubled.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "RegisterTypes.h"
#include "TestKit.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "session/GameManager.h"

using namespace engine;

namespace {

constexpr float kCell = 45.f;  // metres: the generator's tile size

class CityTiles : public ::testing::Test {
protected:
    CityTiles() {
        app::RegisterAllTypes();
        GameManager::ResetForTests();
        t.engine().scenes().SetBuildList({"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
        EXPECT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
        city = Assets::Load<Model>("models/city/City.gltf");
    }
    ~CityTiles() override { GameManager::ResetForTests(); }

    // The scene's renderers of the city's meshes, by mesh.
    std::map<const Mesh*, std::vector<MeshRenderer*>> Drawn() {
        std::map<const Mesh*, std::vector<MeshRenderer*>> out;
        for (GameObject* root : t.engine().scenes().activeScene()->rootObjects())
            for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
                if (r->mesh && std::any_of(city->meshes.begin(), city->meshes.end(),
                                           [&](const auto& m) { return m.get() == r->mesh.get(); }))
                    out[r->mesh.get()].push_back(r);
        return out;
    }

    testkit::TestEngine t;
    std::shared_ptr<Model> city;
};

TEST_F(CityTiles, EveryTileIsDrawnByExactlyOneRendererWithAMaterialForEachOfItsParts) {
    ASSERT_NE(city, nullptr);
    ASSERT_GT(city->meshes.size(), 50u) << "the city comes in tiles, not a few large meshes";
    const auto drawn = Drawn();
    size_t triangles = 0;
    for (const auto& mesh : city->meshes) {
        auto it = drawn.find(mesh.get());
        ASSERT_NE(it, drawn.end()) << "no renderer draws tile " << mesh->name;
        ASSERT_EQ(it->second.size(), 1u) << "tile " << mesh->name << " is drawn more than once";
        const MeshRenderer& r = *it->second.front();
        EXPECT_TRUE(r.isActiveAndEnabled()) << mesh->name;
        EXPECT_EQ(r.materialCount(), int(mesh->subMeshes.size())) << mesh->name;
        for (int s = 0; s < r.materialCount(); ++s) EXPECT_NE(r.drawnMaterial(s), nullptr) << mesh->name << " part " << s;
        triangles += mesh->indices.size() / 3;
    }
    EXPECT_GT(triangles, 20000u);
}

// A triangle joins the tile under its centroid, so a tile reaches beyond its cell by no more than
// its longest triangle does; only long thin pieces (lane lines, railing bars, the water's few large
// triangles) make a tile wider than two cells.
TEST_F(CityTiles, EachTileStaysWithinItsCellAndItsTrianglesReach) {
    ASSERT_NE(city, nullptr);
    int wide = 0;
    for (const auto& mesh : city->meshes) {
        const Mesh& m = *mesh;
        float longest = 0.f;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
            for (int e = 0; e < 3; ++e) {
                const Vector3 d = m.vertices[m.indices[i + size_t(e)]] - m.vertices[m.indices[i + size_t(e + 1) % 3]];
                longest = std::max(longest, std::max(std::fabs(d.x), std::fabs(d.z)));
            }
        const Vector3 size = m.bounds().extents * 2.f;
        EXPECT_LE(std::max(size.x, size.z), kCell + 2.f * longest + 0.01f) << m.name;
        if (std::max(size.x, size.z) > 2.f * kCell) ++wide;
    }
    EXPECT_LE(wide, int(city->meshes.size()) / 5) << "tiles wider than two cells leave little for the views to cull";
}

}  // namespace
