// A frame of agents chasing a moving target allocates nothing once the chase is under way.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include <cmath>

#include "NavLevel.h"

namespace {
// Shared by both tests and paused from the start, so it sees only what runs between Resume and
// Pause. The count carries over, hence the Reset before each measured stretch.
testkit::AllocationCounter g_counter(/*start=*/false);
}  // namespace

using namespace engine;

namespace {

TEST(NavMeshAllocation, ChasingAgentsAllocateNothingPerFrame) {
    testkit::TempDir data;
    navtest::NavLevel level(data.path());
    level.Ground(40);
    level.Wall("Block", {0, 0, 0}, {6, 0, 6});
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 40; ++i)
        agents.push_back(level.Agent("Enemy", {-30.f + (i % 8) * 3.f, 0, -30.f + (i / 8) * 3.f}));
    float t = 0.f;
    auto frame = [&] {
        t += 1.f / 60.f;
        // A circle of radius 12 at 0.3 radian per second, 3.6 units per second. t runs on between
        // the loops, so the measured frames continue the same chase without a jump.
        const Vector3 target(12.f * std::cos(t * 0.3f), 0, 12.f * std::sin(t * 0.3f));
        for (NavMeshAgent* a : agents) a->SetDestination(target);
        level.Step();
    };
    // Two seconds of chase outside the count, so that buffers which grow on first use have grown.
    for (int i = 0; i < 120; ++i) frame();
    g_counter.Resume();
    // Allocates on purpose: without this proof a counter that saw nothing would pass the zero
    // check below.
    level.scene().CreateObject("Probe");
    g_counter.Pause();
    ASSERT_GT(g_counter.count(), 0) << "the counter sees allocations";

    g_counter.Reset();
    g_counter.Resume();
    for (int i = 0; i < 300; ++i) frame();
    g_counter.Pause();
    EXPECT_EQ(g_counter.count(), 0);
    int moved = 0;
    // The nearest agent starts at (-9, -18), 20.1 from the centre, so none counts unless it has
    // moved in.
    for (NavMeshAgent* a : agents) moved += navtest::Flat(a->transform().position(), {0, 0, 0}) < 20.f;
    EXPECT_EQ(moved, 40) << "the agents were really chasing";
}

TEST(NavMeshAllocation, PathQueriesIntoAKeptPathAllocateNothing) {
    testkit::TempDir data;
    navtest::NavLevel level(data.path());
    level.Ground(40);
    level.Wall("Block", {0, 0, 0}, {6, 0, 6});
    level.Wall("Bar", {10, 0, 0}, {1, 0, 30});
    level.Step();
    NavMeshPath path;
    path.corners.reserve(64);  // a path kept by its user, grown once
    ASSERT_TRUE(NavMesh::CalculatePath({-20, 0, 0}, {20, 0, 0}, -1, path));  // the query's own scratch is made
    ASSERT_GT(path.corners.size(), 2u) << "the path bends round the walls";
    int found = 0;
    NavMeshHit hit;
    g_counter.Reset();
    g_counter.Resume();
    for (int i = 0; i < 200; ++i) {
        const float a = float(i) * 0.1f;
        found += NavMesh::CalculatePath({-20, 0, 12.f * std::sin(a)}, {20, 0, 12.f * std::cos(a)}, -1, path);
        found += NavMesh::SamplePosition({float(i % 40) - 20.f, 1, 3}, 2.f, -1, hit);
    }
    // The failing query is counted too: it must clear the kept path without allocating.
    EXPECT_FALSE(NavMesh::CalculatePath({-20, 0, 0}, {200, 0, 0}, -1, path)) << "no mesh near the end";
    EXPECT_TRUE(path.corners.empty());
    g_counter.Pause();
    EXPECT_EQ(g_counter.count(), 0);
    EXPECT_EQ(found, 400);
}

}  // namespace
