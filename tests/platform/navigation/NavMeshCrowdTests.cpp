// Many agents sharing one crowd, as a wave of enemies chasing the player: the same chase runs the
// same way twice, agents on one target keep apart while avoidance is on, the wave's periodic
// replans spread over frames instead of landing in one, a destination that jumps behind a wall is
// reached by a new path rather than by sliding the old one into the wall, and an agent standing
// still samples no velocities yet dodges again once it walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "NavLevel.h"

using namespace engine;
using navtest::Flat;
using navtest::NavLevel;

namespace {

constexpr float kDt = 1.f / 60.f;

// A wave of `count` agents in rows of eight, 2.5 units apart, south of a block on 30 x 30 ground.
std::vector<NavMeshAgent*> Wave(NavLevel& level, int count, ObstacleAvoidanceType avoidance) {
    level.Ground(30);
    level.Wall("Block", {0, 0, 0}, {6, 0, 6});
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
        NavMeshAgent* a =
            level.Agent("Enemy " + std::to_string(i), {-9.f + (i % 8) * 2.5f, 0, -24.f + (i / 8) * 2.5f});
        a->speed = 6.f;
        a->acceleration = 20.f;
        a->obstacleAvoidanceType = avoidance;
        agents.push_back(a);
    }
    return agents;
}

// The chased point: circles the block 9 units out at 2 units per second.
Vector3 ChaseTarget(int frame) {
    const float angle = 2.f / 9.f * float(frame) * kDt;
    return {9.f * std::cos(angle), 0, 9.f * std::sin(angle)};
}

void ChaseFrame(NavLevel& level, const std::vector<NavMeshAgent*>& agents, int frame) {
    for (NavMeshAgent* a : agents) a->SetDestination(ChaseTarget(frame));
    level.Step();
}

// Pairs of agents whose centres are closer than one radius: standing half inside each other.
int DeepOverlaps(const std::vector<NavMeshAgent*>& agents) {
    int n = 0;
    for (size_t i = 0; i < agents.size(); ++i)
        for (size_t j = i + 1; j < agents.size(); ++j)
            n += Flat(agents[i]->transform().position(), agents[j]->transform().position()) < agents[i]->radius;
    return n;
}

TEST(NavMeshCrowd, TheSameChaseRunsTheSameWayTwice) {
    testkit::TempDir data;
    testkit::LogCapture log;
    std::vector<Vector3> first;
    for (int run = 0; run < 2; ++run) {
        NavLevel level(data.path());
        const auto agents = Wave(level, 24, ObstacleAvoidanceType::LowQualityObstacleAvoidance);
        for (int frame = 0; frame < 60 * 8; ++frame) ChaseFrame(level, agents, frame);
        std::vector<Vector3> at;
        for (NavMeshAgent* a : agents) at.push_back(a->transform().position());
        if (run == 0) {
            first = at;
            continue;
        }
        ASSERT_EQ(at.size(), first.size());
        for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(at[i], first[i]) << "agent " << i;
        // And they did chase: the wave has left its rows south of the block.
        for (NavMeshAgent* a : agents) EXPECT_LT(Flat(a->transform().position(), ChaseTarget(60 * 8)), 12.f);
    }
}

TEST(NavMeshCrowd, AgentsChasingOnePointKeepApartWithAvoidanceOn) {
    struct Case {
        ObstacleAvoidanceType avoidance;
        const char* what;
    };
    const Case cases[] = {{ObstacleAvoidanceType::NoObstacleAvoidance, "none"},
                          {ObstacleAvoidanceType::LowQualityObstacleAvoidance, "low"},
                          {ObstacleAvoidanceType::HighQualityObstacleAvoidance, "high"}};
    testkit::TempDir data;
    testkit::LogCapture log;
    float overlaps[3] = {};
    for (int c = 0; c < 3; ++c) {
        NavLevel level(data.path());
        const auto agents = Wave(level, 40, cases[c].avoidance);
        int total = 0, frames = 0;
        for (int frame = 0; frame < 60 * 14; ++frame) {
            ChaseFrame(level, agents, frame);
            if (frame >= 60 * 8) total += DeepOverlaps(agents), ++frames;  // once the wave has caught up
        }
        overlaps[c] = float(total) / float(frames);
        float near = 0.f;
        for (NavMeshAgent* a : agents) near += Flat(a->transform().position(), ChaseTarget(60 * 14)) < 8.f;
        EXPECT_GT(near, 30) << cases[c].what << ": most of the wave is on the target's heels";
    }
    EXPECT_GT(overlaps[0], 5.f) << "without avoidance the wave piles up on the point";
    for (int c = 1; c < 3; ++c) {
        EXPECT_LT(overlaps[c], 1.f) << cases[c].what << ": agents stand half inside each other";
        EXPECT_LT(overlaps[c] * 5.f, overlaps[0]) << cases[c].what;
    }
}

TEST(NavMeshCrowd, AWavesPeriodicReplansSpreadOverFrames) {
    testkit::TempDir data;
    testkit::LogCapture log;
    NavLevel level(data.path());
    const auto agents = Wave(level, 40, ObstacleAvoidanceType::LowQualityObstacleAvoidance);
    ChaseFrame(level, agents, 0);
    EXPECT_EQ(level.nav().pathRequestsLastFrame(), 40) << "the wave's first paths";
    int worst = 0, total = 0;
    for (int frame = 1; frame < 60 * 9; ++frame) {
        ChaseFrame(level, agents, frame);
        worst = std::max(worst, level.nav().pathRequestsLastFrame());
        total += level.nav().pathRequestsLastFrame();
    }
    // Each agent straightens its chase every two to three seconds: three or four times in 9 s.
    EXPECT_GE(total, 40 * 3);
    EXPECT_LE(total, 40 * 4);
    EXPECT_LE(worst, 3) << "agents sent off in one frame replanned in one frame";
}

TEST(NavMeshCrowd, ADestinationJumpingBehindAWallIsReachedByANewPath) {
    testkit::TempDir data;
    testkit::LogCapture log;
    NavLevel level(data.path());
    level.Ground(12);
    level.Wall("Wall", {0, 0, -2}, {1, 0, 20});  // spans z = -12..8; the way round is past z = 8
    NavMeshAgent* agent = level.Agent("Chaser", {-8, 0, -6});
    agent->speed = 5.f;
    // Chased along the wall's west side, the path's end slides with the target each frame ...
    for (int frame = 0; frame < 90; ++frame) {
        ASSERT_TRUE(agent->SetDestination({-3.f, 0, -6.f + frame * 0.05f}));
        level.Step();
    }
    // ... until the target turns up on the other side, where no slide along the surface gets.
    ASSERT_TRUE(agent->SetDestination({5, 0, -6}));
    bool crossed = false;
    const bool arrived = level.StepUntil(
        [&] {
            const Vector3 p = agent->transform().position();
            if (std::fabs(p.x) < 0.9f && p.z < 7.5f) crossed = true;
            return !agent->hasPath();
        },
        15.f);
    EXPECT_TRUE(arrived) << "stuck at " << agent->transform().position().x << ", " << agent->transform().position().z;
    EXPECT_FALSE(crossed) << "walked through the wall";
    EXPECT_LT(Flat(agent->transform().position(), {5, 0, -6}), 0.2f);
    EXPECT_TRUE(log.lines().empty());
}

// A guard stands while a line of walkers (who do not avoid) files past it and brushes it aside,
// then walks back through them. Standing, it is left out of the velocity sampling and is moved only
// by the walkers' pushes, as a guard without avoidance is; walking, it samples again, so with
// avoidance on it takes a way of its own through them.
TEST(NavMeshCrowd, AStandingAgentSamplesNoVelocitiesAndDodgesAgainOnceItWalks) {
    testkit::TempDir data;
    testkit::LogCapture log;
    struct Run {
        int avoidingStanding = -1, avoidingWalking = -1;
        Vector3 atRelease{0.f};
        std::vector<Vector3> walk;  // the guard's positions once it walks
    };
    auto run = [&](ObstacleAvoidanceType guardAvoidance) {
        NavLevel level(data.path());
        level.Ground(20);
        NavMeshAgent* guard = level.Agent("Guard", {0.3f, 0, 0});
        guard->obstacleAvoidanceType = guardAvoidance;
        guard->speed = 4.f;
        guard->isStopped = true;
        std::vector<NavMeshAgent*> walkers;
        for (int i = 0; i < 5; ++i) {
            NavMeshAgent* w = level.Agent("Walker " + std::to_string(i), {-5.f + 2.5f * i, 0, -12.f});
            w->obstacleAvoidanceType = ObstacleAvoidanceType::NoObstacleAvoidance;
            w->speed = 4.f;
            EXPECT_TRUE(w->SetDestination({-5.f + 2.5f * i, 0, 12.f}));
            walkers.push_back(w);
        }
        Run r;
        level.Step();
        r.avoidingStanding = level.nav().avoidingAgentsLastFrame();
        level.Step(60 * 7);  // the line has passed the guard
        r.atRelease = guard->transform().position();
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(walkers[i]->SetDestination({-5.f + 2.5f * i, 0, -12.f}));
        guard->isStopped = false;
        EXPECT_TRUE(guard->SetDestination({0, 0, -12}));
        level.Step();
        r.avoidingWalking = level.nav().avoidingAgentsLastFrame();
        for (int frame = 0; frame < 60 * 6; ++frame) {
            level.Step();
            r.walk.push_back(guard->transform().position());
        }
        EXPECT_LT(Flat(guard->transform().position(), {0, 0, -12}), 0.5f) << "the guard got through";
        return r;
    };
    const Run dodging = run(ObstacleAvoidanceType::LowQualityObstacleAvoidance);
    const Run ramming = run(ObstacleAvoidanceType::NoObstacleAvoidance);
    EXPECT_EQ(dodging.avoidingStanding, 0) << "the walkers do not avoid; the standing guard need not";
    EXPECT_EQ(dodging.avoidingWalking, 1) << "the walking guard samples again";
    EXPECT_EQ(ramming.avoidingWalking, 0);
    EXPECT_GT(Flat(dodging.atRelease, {0.3f, 0, 0}), 0.1f) << "the walkers pushed the standing guard";
    EXPECT_EQ(dodging.atRelease, ramming.atRelease) << "standing, avoidance makes no difference";
    float apart = 0.f;
    for (size_t i = 0; i < dodging.walk.size(); ++i) apart = std::max(apart, Flat(dodging.walk[i], ramming.walk[i]));
    EXPECT_GT(apart, 0.05f) << "walking, the guard with avoidance went its own way through the walkers";
}

}  // namespace
