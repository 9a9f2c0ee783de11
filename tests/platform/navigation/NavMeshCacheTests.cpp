// The built nav-mesh kept in the data directory: reused while its input stays the same, rebuilt
// when geometry or settings change, and never trusted when the file is damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "NavLevel.h"

using namespace engine;
using navtest::NavLevel;

namespace {

// The same buildingX gives the same geometry, which lets a later level find the cached mesh;
// another value changes the input and forces a rebuild. Settings have to be in place before the
// mesh is built.
void Layout(NavLevel& level, float buildingX) {
    level.Ground(20);
    level.Wall("Building", {buildingX, 0, 0}, {4, 0, 4});
    level.Block("Road", {0, 0, -10}, {40, 0.02f, 3}, NavArea::Road);
}

// Drops the return value; callers that care read hit from the result. Sampling also builds the
// mesh if nothing has done so yet.
NavMeshHit Sample(NavLevel& level, Vector3 p, float reach) {
    NavMeshHit hit;
    level.nav().Sample(p, reach, kAllAreas, hit);
    return hit;
}

class NavMeshCacheTest : public ::testing::Test {
protected:
    // One directory for all levels of a test, so a cache written by one is there for the next.
    // Each test gets a new fixture and so starts with none.
    testkit::TempDir data;
    testkit::LogCapture log;
};

TEST_F(NavMeshCacheTest, ASecondLoadOfTheSameLevelUsesTheCachedMesh) {
    NavMeshHit first;
    int polygons = 0;
    std::string file;
    {
        NavLevel level(data.path());
        Layout(level, 5);
        level.nav().EnsureBuilt();
        EXPECT_EQ(level.nav().origin(), NavMesh::Origin::Built);
        file = level.nav().cachePath();
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
        polygons = level.nav().polygonCount();
        // Asked at the building's centre, where there is no mesh, so the answer lies on its border
        // and would shift if the cached mesh differed.
        first = Sample(level, {5, 0, 0}, 5.f);
    }
    NavLevel again(data.path());
    Layout(again, 5);
    again.nav().EnsureBuilt();
    EXPECT_EQ(again.nav().origin(), NavMesh::Origin::Cache);
    EXPECT_EQ(again.nav().cachePath(), file);
    EXPECT_EQ(again.nav().polygonCount(), polygons);
    const NavMeshHit hit = Sample(again, {5, 0, 0}, 5.f);
    ASSERT_TRUE(first.hit && hit.hit);
    EXPECT_EQ(hit.position, first.position);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(NavMeshCacheTest, ChangedGeometryOrSettingsRebuildTheMesh) {
    {
        NavLevel level(data.path());
        Layout(level, 5);
        level.nav().EnsureBuilt();
    }
    {
        NavLevel moved(data.path());
        Layout(moved, -5);  // the building stands elsewhere
        moved.nav().EnsureBuilt();
        EXPECT_EQ(moved.nav().origin(), NavMesh::Origin::Built);
        // The building is 4 wide, so the nearest walkable point is at least 2 from its centre.
        EXPECT_GE(glm::distance(Sample(moved, {-5, 0, 0}, 5.f).position, Vector3(-5, 0, 0)), 2.f)
            << "the rebuilt mesh has the building where it is now";
        EXPECT_LT(Sample(moved, {5, 0, 0}, 1.f).distance, 0.3f) << "and ground where it was";
    }
    {
        NavLevel same(data.path());
        Layout(same, -5);
        same.nav().EnsureBuilt();
        EXPECT_EQ(same.nav().origin(), NavMesh::Origin::Cache) << "the rebuild replaced the cached mesh";
    }
    NavLevel wider(data.path());
    wider.scene().settings()["navigation"] = {{"agentRadius", 1.5}};
    Layout(wider, -5);
    wider.nav().EnsureBuilt();
    EXPECT_EQ(wider.nav().origin(), NavMesh::Origin::Built);
    // The ground ends at 20, and 20 - 1.5 = 18.5. The default radius of 0.5 would give 19.5,
    // outside the tolerance, so a reused old mesh would fail.
    EXPECT_NEAR(Sample(wider, {25, 0, 0}, 10.f).position.x, 18.5f, 0.35f) << "the wider agent keeps further off the edge";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(NavMeshCacheTest, ADamagedCacheFileIsReportedAndRebuilt) {
    std::string file;
    std::uintmax_t size = 0;
    {
        NavLevel level(data.path());
        Layout(level, 5);
        level.nav().EnsureBuilt();
        file = level.nav().cachePath();
        // The size of the undamaged file, used to place the damage and later to tell that the file
        // was written anew in full.
        size = std::filesystem::file_size(file);
    }
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string problem;
    };
    const Case cases[] = {
        {"cut short",
         [&] { std::filesystem::resize_file(file, size / 2); },
         "contents damaged (checksum mismatch)"},
        {"a byte flipped in a tile",
         [&] {
             // Opened for reading and writing so that the file is not truncated: one byte changes
             // near the end and the size stays the same, which leaves the checksum to notice it.
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(std::streamoff(size - 100));
             f.put('\x5a');
         },
         "contents damaged (checksum mismatch)"},
        {"not a cache at all", [&] { std::ofstream(file, std::ios::trunc) << "hello"; }, "not a nav-mesh cache file"},
    };
    for (const Case& c : cases) {
        // Each case damages the file that the previous case's rebuild wrote, so the order of the
        // cases does not matter.
        c.damage();
        log.Clear();
        NavLevel level(data.path());
        Layout(level, 5);
        level.nav().EnsureBuilt();
        EXPECT_EQ(level.nav().origin(), NavMesh::Origin::Built) << c.what;
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"[warning] Nav-mesh cache " + file + ": " + c.problem +
                                                         "; rebuilding"}))
            << c.what;
        EXPECT_TRUE(Sample(level, {-5, 0, 0}, 1.f).hit) << c.what;
        EXPECT_EQ(std::filesystem::file_size(file), size) << c.what << ": the file is whole again";
    }
}

TEST_F(NavMeshCacheTest, ACacheThatCannotBeWrittenLeavesAWorkingMesh) {
    // A regular file takes the folder's name, so the folder cannot be created. The temporary
    // stream closes at the end of the statement, before the level exists.
    std::ofstream(data.path() + "/navmesh") << "a file where the cache folder should be";
    NavLevel level(data.path());
    Layout(level, 5);
    // No EnsureBuilt before this: the sample itself has to trigger the build, and the failed write
    // must not cost the mesh.
    EXPECT_TRUE(Sample(level, {-5, 0, 0}, 1.f).hit);
    EXPECT_EQ(level.nav().origin(), NavMesh::Origin::Built);
    EXPECT_TRUE(log.Contains("[warning] Nav-mesh cache: cannot write " + level.nav().cachePath()));
}

TEST_F(NavMeshCacheTest, BadNavigationSettingsAreReportedAndKeepTheirDefaults) {
    NavLevel level(data.path(), "Harbour");
    level.scene().settings()["navigation"] = {
        {"agentRadius", -1}, {"maxSlope", "steep"}, {"stepHeight", 0.3}, {"agentHieght", 3}};
    level.Ground(5);
    level.nav().EnsureBuilt();
    const NavMeshSettings& s = level.nav().settings();
    EXPECT_FLOAT_EQ(s.agentRadius, 0.5f);
    EXPECT_FLOAT_EQ(s.maxSlope, 45.f);
    // Settings are judged one by one: the valid 0.3 is taken although its neighbours are rejected,
    // and it causes no warning.
    EXPECT_FLOAT_EQ(s.stepHeight, 0.3f);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[warning] Scene \"Harbour\": unknown navigation setting \"agentHieght\"",
                  "[warning] Scene \"Harbour\": navigation setting \"agentRadius\" must be a number from 0.05 to 20; using 0.5",
                  "[warning] Scene \"Harbour\": navigation setting \"maxSlope\" must be a number from 0 to 89; using 45",
              }));
    EXPECT_GT(level.nav().polygonCount(), 0);
}

}  // namespace
