// What goes into a scene's nav-mesh: box sources, physics colliders, and sources left out.
#include <gtest/gtest.h>

#include <cmath>

#include "NavLevel.h"
#include "platform/navigation/NavMeshGeometryProviders.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;
using navtest::NavLevel;

namespace {

// Members are built in this order and destroyed in reverse: the directory exists before the level
// takes its path and outlives it, and the log is already listening while the level is set up, so
// warnings from that stage count too.
class NavMeshSourceTest : public ::testing::Test {
protected:
    testkit::TempDir data;
    testkit::LogCapture log;
    NavLevel level{data.path()};

    // Uses the colliders on the source's own object as its geometry, so one object can carry both.
    // The tests finish setting up every source before the first query.
    NavMeshSource* ColliderSource(GameObject* g, NavArea area = NavArea::Walkable) {
        auto* s = g->AddComponent<NavMeshSource>();
        s->geometry = NavSourceGeometry::Colliders;
        s->area = area;
        return s;
    }
    // Drops the boolean that SamplePosition returns, because hit.hit carries the same answer and
    // lets callers check the position as well.
    NavMeshHit Sample(Vector3 p, float reach) {
        NavMeshHit hit;
        NavMesh::SamplePosition(p, reach, kAllAreas, hit);
        return hit;
    }
};

TEST_F(NavMeshSourceTest, SolidCollidersFeedTheMeshAndTriggersDoNot) {
    GameObject* ground = level.scene().CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->transform().SetLocalScale({20, 1, 20});
    ground->AddComponent<BoxCollider>();  // 1 x 1 x 1, scaled to 20 x 1 x 20
    auto* zone = ground->AddComponent<BoxCollider>();
    zone->isTrigger = true;
    // Scaled by 1 and added to the ground's y of -0.5, the centre lands at y = 1, so the zone
    // fills y = 0 to 2 right over the origin. The first sample below, with a reach of 0.5, would
    // find nothing if the zone were taken as solid.
    zone->center = {0, 1.5f, 0};
    zone->size = {0.2f, 2, 0.2f};  // a 4 x 2 x 4 volume standing on the ground, were it solid
    ColliderSource(ground);

    GameObject* island = level.scene().CreateObject("Island");
    island->transform().SetPosition({35, 0, 0});
    island->SetActive(false);  // physics wants the triangles before the collider wakes
    // The index order makes both triangles face up: for 0, 2, 1 the edges (10, 0, 10) and (10, 0,
    // 0) cross to (0, 100, 0). In the world the sheet covers x = 30 to 40, well apart from the
    // ground.
    island->AddComponent<MeshCollider>()->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    ColliderSource(island);
    island->SetActive(true);

    GameObject* pillar = level.scene().CreateObject("Pillar");
    pillar->transform().SetPosition({5, 1, 5});
    pillar->AddComponent<SphereCollider>()->radius = 1.f;
    ColliderSource(pillar, NavArea::NotWalkable);

    NavMeshHit hit = Sample({0, 0, 0}, 0.5f);
    ASSERT_TRUE(hit.hit) << "the trigger volume does not stand on the ground";
    EXPECT_NEAR(hit.position.y, 0.f, 0.25f);
    EXPECT_TRUE(Sample({35, 0, 2}, 0.5f).hit) << "mesh collider";
    // A reach of 4 from x = 15 ends at x = 11, one unit short of the box, and the island starts
    // only at x = 30.
    EXPECT_FALSE(Sample({15, 0, 0}, 4.f).hit) << "the box ends at x = 10";
    hit = Sample({5, 0, 5}, 3.f);
    ASSERT_TRUE(hit.hit);
    EXPECT_GE(navtest::Flat(hit.position, {5, 0, 5}), 1.f) << "the pillar's footprint is not walkable";
    // The message after << is evaluated only when the check fails, and then the log holds at least
    // one line, so front() has something to return.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(NavMeshSourceTest, SourcesThatAreOffOrUnservedAreLeftOut) {
    level.Ground(10);
    // The three blocks stand 30 units from the centre of the ground, out of its reach, so a sample
    // near one of them can succeed only through that block's own source.
    level.Block("Switched off", {30, -0.5f, 0}, {6, 1, 6})->GetComponent<NavMeshSource>()->SetEnabled(false);
    level.Block("Inactive", {-30, -0.5f, 0}, {6, 1, 6})->SetActive(false);
    GameObject* statue = level.Block("Statue", {0, -0.5f, 30}, {6, 1, 6});
    statue->GetComponent<NavMeshSource>()->geometry = NavSourceGeometry::Meshes;
    level.nav().EnsureBuilt();
    EXPECT_FALSE(Sample({30, 0, 0}, 1.f).hit);
    EXPECT_FALSE(Sample({-30, 0, 0}, 1.f).hit);
    EXPECT_FALSE(Sample({0, 0, 30}, 1.f).hit);
    // The control: a mesh was built, so the three misses above come from the sources and not from
    // an empty scene.
    EXPECT_TRUE(Sample({0, 0, 0}, 1.f).hit);
    // Comparing the whole log also shows that the disabled and the inactive source are passed over
    // in silence.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[warning] NavMeshSource on \"Statue\": no provider for Meshes "
                                                     "geometry; left out of the nav-mesh"}));
}

// A provider for render meshes that hands over whatever a broken model holds.
struct BrokenMeshProvider {
    std::vector<Vector3> points;
    std::vector<int> indices;
    BrokenMeshProvider(std::vector<Vector3> p, std::vector<int> i) : points(std::move(p)), indices(std::move(i)) {
        // The callback holds this, so the provider must stay at one address and outlive every
        // build that may call it.
        NavMeshGeometryProviders::Register(NavSourceGeometry::Meshes, [this](const NavMeshSource& s, NavMeshGeometry& out) {
            out.Append(points, indices, s.area);
        });
    }
    // Registering nullptr takes the callback away before its captured object is gone, and leaves
    // later tests without a provider for Meshes.
    ~BrokenMeshProvider() { NavMeshGeometryProviders::Register(NavSourceGeometry::Meshes, nullptr); }
};

TEST_F(NavMeshSourceTest, TrianglesWithBadCornersAreLeftOutAndTheRestIsBuilt) {
    const float nan = std::nanf("");
    // Four triangles: 0 2 1 is good, 0 3 1 uses the NaN point, 0 9 1 points past the four points
    // and 2 -1 0 has a negative index. That gives the three reported below.
    BrokenMeshProvider broken({{0, 5, 0}, {1, 5, 0}, {0, 5, 1}, {nan, 5, 0}}, {0, 2, 1, 0, 3, 1, 0, 9, 1, 2, -1, 0});
    level.Ground(10);
    level.Block("Model", {0, 0, 0}, {1, 1, 1})->GetComponent<NavMeshSource>()->geometry = NavSourceGeometry::Meshes;
    EXPECT_TRUE(Sample({3, 0, 3}, 0.5f).hit);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"[warning] Scene \"Level\": 3 nav-mesh triangles with bad corners left out"}));
}

TEST_F(NavMeshSourceTest, InputTooWideToBuildLeavesTheSceneWithoutAMesh) {
    level.Block("Endless plain", {0, -0.5f, 0}, {1e6f, 1, 1e6f});
    EXPECT_FALSE(Sample({0, 0, 0}, 1.f).hit);
    // A refused build ends in the same state as a scene without any geometry, and asking again
    // adds no second warning.
    EXPECT_EQ(level.nav().origin(), NavMesh::Origin::Empty);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[warning] Scene \"Level\": nav-mesh input spans 1000000 x "
                                                     "1000000 units, wider than the build takes"}));
}

TEST_F(NavMeshSourceTest, RotatedScaledAndMirroredBoxesKeepAWalkableTop) {
    struct Case {
        const char* what;
        Vector3 scale;
        Vector3 euler;
    };
    const Case cases[] = {
        {"plain", {1, 1, 1}, {0, 0, 0}},
        {"turned", {1, 1, 1}, {0, 37, 0}},
        {"mirrored on x", {-1, 1, 1}, {0, 0, 0}},
        {"upside down", {1, 1, 1}, {180, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case gets its own level. The fixture's level is alive too, so the query below goes
        // to l.nav() by name and not through the static call.
        testkit::TempDir dir;
        NavLevel l(dir.path());
        // The slab is centred at y = -0.5 and 1 thick, so mirroring it or turning it over leaves a
        // face at y = 0. Only the orientation of its faces changes, which is what must not cost it
        // its walkable top.
        GameObject* g = l.Block("Slab", {0, -0.5f, 0}, {12, 1, 12});
        g->transform().SetLocalScale(c.scale);
        g->transform().SetEulerAngles(c.euler);
        NavMeshHit hit;
        ASSERT_TRUE(l.nav().Sample({0, 0.2f, 0}, 0.5f, kAllAreas, hit)) << c.what;
        EXPECT_NEAR(hit.position.y, 0.f, 0.25f) << c.what;
    }
}

}  // namespace
