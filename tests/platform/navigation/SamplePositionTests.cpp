// Point queries on a scene's nav-mesh: on, near and far off the mesh, area masks, and scenes
// without navigation geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "NavLevel.h"

using namespace engine;
using navtest::NavLevel;

namespace {

class SamplePositionTest : public ::testing::Test {
protected:
    // The directory comes first because the level is built from its path, and the log comes before
    // the level so that it hears the level being set up.
    testkit::TempDir data;
    testkit::LogCapture log;
    NavLevel level{data.path()};
};

TEST_F(SamplePositionTest, FindsTheNearestMeshPointWithinTheDistance) {
    level.Ground(10);
    struct Case {
        const char* what;
        Vector3 point;
        float maxDistance;
        bool found;
        Vector3 expected;  // when found
    };
    // The mesh keeps the agent radius (0.5) from the ground's outer edge at x = 10.
    const Case cases[] = {
        {"on the mesh", {2, 0, 3}, 1.f, true, {2, 0, 3}},
        {"above the mesh", {2, 1.5f, 3}, 2.f, true, {2, 0, 3}},
        {"beyond the edge", {11, 0, 0}, 3.f, true, {9.5f, 0, 0}},
        {"beyond the edge, out of reach", {11, 0, 0}, 1.f, false, {}},
        {"far off", {60, 0, 60}, 5.f, false, {}},
        {"high above, out of reach", {0, 8, 0}, 3.f, false, {}},
    };
    // The two cases at x = 11 differ only in reach: the mesh ends at 9.5, which is 1.5 away, so 3
    // finds it and 1 does not.
    for (const Case& c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, c.maxDistance, kAllAreas, hit), c.found) << c.what;
        EXPECT_EQ(hit.hit, c.found) << c.what;
        if (c.found) {
            EXPECT_NEAR(hit.position.x, c.expected.x, 0.35f) << c.what;
            EXPECT_NEAR(hit.position.y, c.expected.y, 0.25f) << c.what;
            EXPECT_NEAR(hit.position.z, c.expected.z, 0.35f) << c.what;
            // The distance is the straight line in three dimensions, not the one on the ground: a
            // point 1.5 above the mesh reports about 1.5.
            EXPECT_NEAR(hit.distance, glm::distance(c.point, hit.position), 1e-4f) << c.what;
            EXPECT_LE(hit.distance, c.maxDistance) << c.what;
            // The mask holds the bit of the area that was hit, not the area's number, so it can be
            // tested against the mask given to a query.
            EXPECT_EQ(hit.mask, 1 << int(NavArea::Walkable)) << c.what;
        } else {
            EXPECT_TRUE(std::isinf(hit.position.x) && std::isinf(hit.position.y) && std::isinf(hit.position.z))
                << c.what << ": a failed sample must not look like a real point such as the origin";
        }
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SamplePositionTest, BadQueriesFindNothing) {
    level.Ground(10);
    const float nan = std::nanf("");
    NavMeshHit hit;
    // NaN, zero, negative and infinite arguments are answered with false. The last check uses the
    // same hit object again, to show that the ground can be found once the query is sound.
    EXPECT_FALSE(NavMesh::SamplePosition({nan, 0, 0}, 5.f, kAllAreas, hit));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 0.f, kAllAreas, hit));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, -1.f, kAllAreas, hit));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, INFINITY, kAllAreas, hit));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 5.f, 0, hit)) << "an empty area mask admits no polygon";
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 5.f, kAllAreas, hit));
}

TEST_F(SamplePositionTest, RoadsAreTheirOwnAreaAndWaterIsNotWalkable) {
    level.Ground(15);
    // A road strip along z at x = -8, and a pool of water across the middle, both at ground level.
    level.Block("Road", {-8, 0, 0}, {4, 0.02f, 30}, NavArea::Road);
    // The pool covers x = 2 to 8 and the road x = -10 to -6. Between them lies plain ground, where
    // the sample at x = -2 lands.
    level.Block("Water", {5, 0, 0}, {6, 0.02f, 30}, NavArea::NotWalkable);
    const int road = 1 << int(NavArea::Road), walkable = 1 << int(NavArea::Walkable);

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({-8, 0, 3}, 0.5f, kAllAreas, hit));
    EXPECT_EQ(hit.mask, road);
    ASSERT_TRUE(NavMesh::SamplePosition({-2, 0, 3}, 0.5f, kAllAreas, hit));
    EXPECT_EQ(hit.mask, walkable);
    // From the middle of the road its edges are 2 units away, so a reach of 0.5 meets road
    // polygons alone, and the mask shuts those out.
    EXPECT_FALSE(NavMesh::SamplePosition({-8, 0, 3}, 0.5f, walkable, hit)) << "the road is outside a walkable-only mask";

    // In the middle of the pool nothing is within 2 units; a sample with more reach ends at its shore.
    EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 0}, 2.f, kAllAreas, hit));
    // The shores are 3 units from x = 5: outside the reach of 2 above, inside this one of 5.
    ASSERT_TRUE(NavMesh::SamplePosition({5, 0, 0}, 5.f, kAllAreas, hit));
    EXPECT_TRUE(hit.position.x <= 2.f || hit.position.x >= 8.f) << hit.position.x;
}

TEST_F(SamplePositionTest, TallObstaclesAreCarvedOut) {
    level.Ground(10);
    level.Wall("Building", {0, 0, 0}, {4, 0, 4});
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 4.f, kAllAreas, hit));
    // The footprint is a square from -2 to 2, so a point is outside once the larger of |x| and |z|
    // reaches 2. A point such as (2.5, 0) passes, though its z lies within the square.
    EXPECT_GE(std::max(std::fabs(hit.position.x), std::fabs(hit.position.z)), 2.f)
        << "the nearest point is outside the building's footprint";
    EXPECT_LT(hit.position.y, 0.3f) << "on the ground, not on the roof";
}

TEST_F(SamplePositionTest, ASceneWithoutNavigationGeometryHasAnEmptyMeshAndNoError) {
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 100.f, kAllAreas, hit));
    EXPECT_EQ(level.nav().origin(), NavMesh::Origin::Empty);
    EXPECT_EQ(level.nav().polygonCount(), 0);
    NavMeshAgent* agent = level.Agent("Walker", {0, 0, 0});
    level.Step(3);
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    // Searching from position 0 with rfind tests for a prefix. Warnings are allowed here, errors
    // are not.
    for (const auto& line : log.lines()) EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;
}

TEST_F(SamplePositionTest, PathsGoAroundWallsAndStopShortOfUnreachableEnds) {
    level.Ground(12);
    level.Wall("Wall", {0, 0, -2}, {1, 0, 20});  // from z = -12 to z = 8: the way round is at z > 8
    level.Block("Island", {40, -0.5f, 0}, {6, 1, 6});
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // The start, the end and at least one turn between them: two corners would mean a straight
    // line through the wall.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -5.f, 0.1f);
    EXPECT_NEAR(path.corners.back().x, 5.f, 0.1f);
    bool roundTheEnd = false;
    for (const Vector3& c : path.corners) roundTheEnd |= c.z > 8.f;
    EXPECT_TRUE(roundTheEnd);
    // The shortest line from (-5, 0) to the wall's end at (0, 8) and on to (5, 0) is 2 * sqrt(89),
    // about 18.9. A path that clears the wall by some margin must be longer.
    EXPECT_GT(path.Length(), 2 * std::hypot(5.f, 8.f));

    NavMeshPath partial;
    // The end lies on the island's own piece of mesh, which nothing joins to the ground. The call
    // still returns true, so a caller has to read the status to learn that the path stops short.
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {40, 0, 0}, kAllAreas, partial));
    EXPECT_EQ(partial.status, NavMeshPathStatus::PathPartial);
    EXPECT_LT(partial.corners.back().x, 12.f) << "ends on the ground, not on the island";

    NavMeshPath none;
    // Here the end is far from all geometry, so there is no mesh to end on: the call returns false
    // and leaves no corners behind.
    EXPECT_FALSE(NavMesh::CalculatePath({-5, 0, 0}, {80, 0, 80}, kAllAreas, none));
    EXPECT_EQ(none.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(none.corners.empty());
}

}  // namespace
