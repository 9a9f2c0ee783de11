// The gameplay scene's city as the game loads it: the nav-mesh built from its colliders covers the
// roads, sidewalks, park, square, promenade and pier and keeps out of the buildings and the
// harbour water; the traffic loops lie on it; the quay's railing keeps everyone off the water.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RegisterTypes.h"
#include "TestKit.h"
#include "enemies/WaypointDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "session/GameManager.h"

using namespace engine;

namespace {

// Loads the real GamePlay scene and measures it: box colliders are read from named scene objects
// as world boxes, and points taken from them, from the waypoints or from fixed lists are probed
// against the nav-mesh, with rays cast for the railing. The fixture loads the scene in its
// constructor, so each test and each listed place starts from a fresh load. Several loops also
// count what they checked, so that a scene with nothing to check cannot pass.
struct Box {
    Vector3 centre, size;  // world, metres (the city's colliders are not turned)
};

class City : public ::testing::Test {
protected:
    City() {
        app::RegisterAllTypes();
        // Reset before the load and again after the test, so that session state does not carry
        // over from one test to another.
        GameManager::ResetForTests();
        t.engine().scenes().SetBuildList({"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
        EXPECT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
        t.Step(2);
    }
    ~City() override { GameManager::ResetForTests(); }
    Scene& scene() { return *t.engine().scenes().activeScene(); }

    std::vector<Box> Boxes(const std::string& object) {
        std::vector<Box> out;
        GameObject* g = scene().Find(object);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value; a missing
        // object fails the test and yields an empty list.
        EXPECT_NE(g, nullptr) << object;
        if (!g) return out;
        std::vector<BoxCollider*> boxes;
        g->GetComponents(boxes);
        // Only the centre goes through the transform. The size is taken as written, so the result
        // is right only for objects that are neither turned nor scaled.
        for (BoxCollider* b : boxes)
            out.push_back({g->transform().TransformPoint(b->center), b->size});
        return out;
    }

    // The nearest mesh point to `p` (within 3 m), and whether it is within `within` metres across.
    static bool OnMesh(const Vector3& p, float within = 0.6f) {
        NavMeshHit hit;
        // The 3 m is only the search range; the offset found decides. With the default `within` of
        // 0.6, a nearest point 1 m to the side is a miss, and so is one 1 m above or below.
        if (!NavMesh::SamplePosition(p, 3.f, -1, hit)) return false;
        const float dx = hit.position.x - p.x, dz = hit.position.z - p.z;
        return std::sqrt(dx * dx + dz * dz) <= within && std::fabs(hit.position.y - p.y) < 1.f;
    }
    // A positive margin widens the footprint on all four sides: with size 10 and margin 1.5, x
    // counts up to 6.5 m from the centre. Height plays no part.
    static bool Inside(const Box& b, float x, float z, float margin) {
        return std::fabs(x - b.centre.x) < b.size.x / 2 + margin && std::fabs(z - b.centre.z) < b.size.z / 2 + margin;
    }

    testkit::TestEngine t;
    testkit::LogCapture log;
};

TEST_F(City, EverySlabIsWalkableNearEachOfItsCorners) {
    std::vector<Box> slabs = Boxes("Walkable Slabs");
    ASSERT_GE(slabs.size(), 10u) << "the blocks' sidewalks, the park, the square and the pier";
    for (const Box& s : slabs) {
        const float top = s.centre.y + s.size.y / 2;
        for (float sx : {-1.f, 1.f})
            for (float sz : {-1.f, 1.f}) {
                // Each corner is probed 3 m in from both edges: a slab 20 m wide is probed 7 m
                // either side of its centre.
                Vector3 p(s.centre.x + sx * (s.size.x / 2 - 3.f), top, s.centre.z + sz * (s.size.z / 2 - 3.f));
                EXPECT_TRUE(OnMesh(p)) << "(" << p.x << ", " << p.z << ")";
            }
    }
}

struct Place {
    const char* what;
    float x, y, z;
};
void PrintTo(const Place& p, std::ostream* os) { *os << p.what; }

class CityPlace : public City, public ::testing::WithParamInterface<Place> {};

TEST_P(CityPlace, IsOnTheMesh) {
    const Place& p = GetParam();
    EXPECT_TRUE(OnMesh({p.x, p.y, p.z})) << p.what;
}

INSTANTIATE_TEST_SUITE_P(
    Walkable, CityPlace,
    ::testing::Values(Place{"the spawn on the main road", 0, 0, 2}, Place{"the main road's south end", 0, 0, -50},
                      Place{"the main road north of the crossing", 3.5f, 0, 110},
                      Place{"the cross road's west end", -115, 0, 70}, Place{"the cross road's east end", 115, 0, 73},
                      Place{"the east street", 60, 0, 45}, Place{"the park's path", 30, 0.15f, 80},
                      Place{"the park's lawn", 16, 0.15f, 120}, Place{"the square", -40, 0.15f, 112},
                      Place{"the promenade", 10, 0, 152}, Place{"the pier", -40, 0, 180},
                      Place{"the garage's forecourt", 90, 0, -12}, Place{"the stunt lot", -80, 0, -30}));

// The places the levels are laid out by (tools/make_gameplay_world.py publishes them by these names
// for tools/make_levels.py and tools/make_player_scene.py): each one open ground on the mesh that a
// form can walk to from the robot's spawn.
class NamedPlace : public City, public ::testing::WithParamInterface<Place> {};

TEST_P(NamedPlace, IsOpenGroundReachableFromTheSpawn) {
    const Place& p = GetParam();
    const Vector3 at(p.x, p.y, p.z);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(at, 1.f, -1, hit)) << "on the mesh";
    EXPECT_LT(std::fabs(hit.position.y - at.y), 0.6f) << "at ground level";
    // The sphere covers 0.3 to 2.7 m above the place, so the ground underfoot does not count as an
    // obstacle. Each solid collider on layer 0 that it touches is reported by name; triggers are
    // ignored.
    for (Collider* c : Physics::OverlapSphere(at + Vector3(0.f, 1.5f, 0.f), 1.2f, 1 << 0, QueryTriggerInteraction::Ignore))
        ADD_FAILURE() << "inside " << c->gameObject().name;
    NavMeshHit spawn;
    ASSERT_TRUE(NavMesh::SamplePosition({0.f, 0.f, 2.f}, 1.f, -1, spawn));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(spawn.position, hit.position, -1, path));
    // Getting a path is not enough: it must lead all the way, so a place on a cut-off island of
    // mesh fails here.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, NamedPlace,
    ::testing::Values(Place{"main road south", 0, 0, -40}, Place{"main road north", 0, 0, 120},
                      Place{"central crossing", 0, 0, 70}, Place{"north crossing", 0, 0, 140},
                      Place{"west crossing", -60, 0, 70}, Place{"east crossing", 60, 0, 70},
                      Place{"south west crossing", -60, 0, 0}, Place{"south east crossing", 60, 0, 0},
                      Place{"cross road east", 40, 0, 70}, Place{"cross road west", -34, 0, 70},
                      Place{"west street north", -60, 0, 115}, Place{"park centre", 23, 0.15f, 105},
                      Place{"park gate", 30, 0.15f, 79}, Place{"square centre", -30, 0.15f, 112},
                      Place{"harbour quay", 0, 0, 152}, Place{"harbour east", 60, 0, 152},
                      Place{"pier end", -40, 0, 182}, Place{"garage", 90, 0, -22}, Place{"stunt lot", -96, 0, -31},
                      Place{"east street", 60, 0, 20}, Place{"west street", -60, 0, 40},
                      Place{"far west", -110, 0, 70}, Place{"far east", 110, 0, 70}));

TEST_F(City, NoBuildingFloorIsOnTheMesh) {
    int buildings = 0;
    for (const Box& b : Boxes("Solid Blocks")) {
        if (b.size.x < 6.f || b.size.z < 6.f || b.size.y < 6.f) continue;  // walls, trees, lamps, hedges
        ++buildings;
        const Vector3 floor(b.centre.x, b.centre.y - b.size.y / 2, b.centre.z);
        // The tolerance is wider than the default because a miss is wanted here. The size filter
        // leaves at least 3 m from the centre to each side, so mesh outside the building is beyond
        // the 1.5 m.
        EXPECT_FALSE(OnMesh(floor, 1.5f)) << "building at (" << b.centre.x << ", " << b.centre.z << ")";
    }
    EXPECT_GE(buildings, 30) << "blocks of buildings";
}

TEST_F(City, TheHarbourWaterIsNotOnTheMeshExceptThePier) {
    std::vector<Box> slabs = Boxes("Walkable Slabs");
    std::vector<Box> water = Boxes("Harbour Water");
    ASSERT_EQ(water.size(), 1u);
    GameObject* w = scene().Find("Harbour Water");
    EXPECT_TRUE(w->CompareTag("Water")) << "touching it loses the level";
    const Box& sea = water[0];
    const float quay = sea.centre.z - sea.size.z / 2;
    int probed = 0;
    for (float x = -120.f; x <= 120.f; x += 8.f)
        for (float z = quay + 1.5f; z <= quay + 40.f; z += 6.f) {
            bool onPier = false;
            for (const Box& s : slabs) onPier = onPier || Inside(s, x, z, 1.5f);
            if (onPier) continue;
            ++probed;
            EXPECT_FALSE(OnMesh({x, 0.f, z}, 1.f)) << "(" << x << ", " << z << ")";
        }
    EXPECT_GT(probed, 100);
}

TEST_F(City, TheRailingStandsBetweenThePromenadeAndTheWaterExceptAtThePier) {
    std::vector<Box> water = Boxes("Harbour Water");
    ASSERT_EQ(water.size(), 1u);
    const float quay = water[0].centre.z - water[0].size.z / 2;
    std::vector<Box> slabs = Boxes("Walkable Slabs");
    for (float x = -118.f; x <= 118.f; x += 6.f) {
        bool pier = false;
        // Looks 2 m beyond the quay line, where only a slab reaching out over the water can match.
        for (const Box& s : slabs) pier = pier || Inside(s, x, quay + 2.f, 0.5f);
        // Knee high and above a robot's jump: something stops the form before the edge.
        for (float y : {0.5f, 2.5f}) {
            RaycastHit hit;
            // The ray runs from 5 m before the quay line to 0.5 m past it, with layer 4 left out
            // of the mask. The hit must still lie on the line or before it, so a barrier standing
            // out in the water does not count.
            const bool blocked = Physics::Raycast({x, y, quay - 5.f}, {0, 0, 1}, hit, 5.5f, Physics::DefaultRaycastLayers & ~(1 << 4),
                                                  QueryTriggerInteraction::Ignore);
            if (pier) continue;
            EXPECT_TRUE(blocked) << "x " << x << " height " << y;
            if (blocked) {
                EXPECT_LE(hit.point.z, quay + 0.01f);
            }
        }
    }
}

TEST_F(City, TheTrafficLoopsLieOnTheMesh) {
    int loops = 0;
    for (GameObject* g : scene().objects())
        if (auto* d = g->GetComponent<WaypointDriver>()) {
            ++loops;
            const auto& w = d->Waypoints;
            for (size_t i = 0; i < w.size(); ++i) {
                EXPECT_TRUE(OnMesh(w[i])) << g->name << " point " << i;
                // The modulo closes the loop: with four points, leg 3 runs from the last back to
                // the first. The midpoint catches a leg that leaves the mesh between two good
                // ends.
                Vector3 mid = (w[i] + w[(i + 1) % w.size()]) * 0.5f;
                EXPECT_TRUE(OnMesh(mid)) << g->name << " leg " << i;
            }
        }
    EXPECT_GE(loops, 4);
}

}  // namespace
