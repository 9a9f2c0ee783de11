// The nav-mesh build is the same on every machine: its tiles are built on as many threads as the
// machine has, and the result must not depend on how many there are or which thread took a tile
// (enemies and the demo bot path over it, so a different mesh would play a different game).
#include <gtest/gtest.h>

#include <cstring>

#include "NavLevel.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshGeometryProviders.h"

using namespace engine;
using navtest::NavLevel;

namespace {

TEST(NavMeshBuild, OneThreadAndManyBuildTheSameTilesByteForByte) {
    testkit::TempDir data;
    NavLevel level(data.path());
    // Several tiles' worth of ground with blocks of buildings and a ramp across tile edges.
    level.Ground(90);
    for (int x = -4; x <= 4; ++x)
        for (int z = -4; z <= 4; ++z)
            if ((x + z) % 3 != 0) level.Wall("B", {x * 19.f + 3.f, 0, z * 17.f - 2.f}, {7.f + float(x & 3), 0, 6.f});
    level.Block("Ramp", {11, 1, 37}, {6, 0.5f, 30});
    NavMeshGeometry geometry;
    NavMeshGeometryProviders::Collect(level.scene(), geometry);

    const NavMeshData one = NavMeshBuilder::Build(geometry, NavMeshSettings{}, nullptr, 1);
    ASSERT_GT(one.tiles.size(), 4u) << "the level spans several tiles";
    for (int threads : {2, 3, 8, 16}) {
        const NavMeshData many = NavMeshBuilder::Build(geometry, NavMeshSettings{}, nullptr, threads);
        ASSERT_EQ(many.tiles.size(), one.tiles.size()) << threads << " threads";
        EXPECT_EQ(std::memcmp(&many.params, &one.params, sizeof one.params), 0) << threads << " threads";
        for (size_t i = 0; i < one.tiles.size(); ++i)
            EXPECT_EQ(many.tiles[i], one.tiles[i]) << "tile " << i << ", " << threads << " threads";
    }
}

}  // namespace
