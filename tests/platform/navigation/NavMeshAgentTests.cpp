// Agents moving through the crowd: around obstacles, stopped, chasing a moving target, and
// joining and leaving the crowd with their component's life.
#include <gtest/gtest.h>

#include <cmath>

#include "NavLevel.h"
#include "platform/core/Time.h"

using namespace engine;
using navtest::Flat;
using navtest::NavLevel;

namespace {

// Turns its object towards a fixed point every frame, as an enemy's aiming does.
class Aim : public Component {
public:
    Vector3 at{0, 0, 0};
    void Update() override { transform().LookAt(at); }
    FIELDS(Aim, at)
};

// Moves its object part of the way to its agent's next position each frame, as root motion that
// follows an agent does (the animation decides the pace, the agent the way).
class FollowAgent : public Component {
public:
    // Points at the agent without owning it. Update dereferences it unchecked, so the test has to
    // set it between AddComponent and the first step.
    NavMeshAgent* agent = nullptr;
    // At 0.5 a gap of 0.2 shrinks to 0.1, then 0.05, so the object trails a walking agent and
    // closes in once the agent rests.
    float share = 0.5f;  // of the gap closed per frame
    // Kept so that a test can compare it exactly with the transform later: a difference means
    // something else wrote the position after this component did.
    Vector3 wrote{0.f};
    // Zero means wrote still holds its initial value and must not be compared yet.
    int updates = 0;
    void Update() override {
        ++updates;
        const Vector3 p = transform().position();
        wrote = p + (agent->nextPosition() - p) * share;
        transform().SetPosition(wrote);
    }
    FIELDS(FollowAgent)
};

class NavMeshAgentTest : public ::testing::Test {
protected:
    // Declaration order matters: level is built from data.path() and with the log already
    // capturing, and it is torn down before either of them, since members are destroyed in reverse
    // order.
    testkit::TempDir data;
    testkit::LogCapture log;
    NavLevel level{data.path()};
};

TEST_F(NavMeshAgentTest, WalksAroundAWallToItsDestination) {
    level.Ground(12);
    level.Wall("Wall", {0, 0, -2}, {1, 0, 20});  // spans z = -12..8; the gap is at z > 8
    NavMeshAgent* agent = level.Agent("Walker", {-5, 0, 0});
    agent->speed = 4.f;
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    // No step has run since the request, so either state is right: the path may still be waiting
    // or may already be there.
    EXPECT_TRUE(agent->pathPending() || agent->hasPath());

    float furthestZ = 0.f;
    bool crossed = false;
    // The condition also does the measuring: it notes the furthest z and any crossing at each
    // call, so a brief pass through the wall is caught even if the agent ends in the right place.
    const bool arrived = level.StepUntil(
        [&] {
            Vector3 p = agent->transform().position();
            furthestZ = std::max(furthestZ, p.z);
            // Never inside the wall (half width 0.5) plus the agent radius.
            if (std::fabs(p.x) < 0.9f && p.z < 7.5f) crossed = true;
            // Losing the path ends the walk but does not prove arrival; the distance check after
            // the loop does that.
            return !agent->hasPath();
        },
        20.f);
    ASSERT_TRUE(arrived) << "still walking at " << agent->transform().position().x << ", "
                         << agent->transform().position().z;
    EXPECT_FALSE(crossed) << "walked through the wall";
    EXPECT_GT(furthestZ, 8.f) << "went round the end of the wall";
    EXPECT_LT(Flat(agent->transform().position(), {5, 0, 0}), 0.2f);
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.f);
    // front() on an empty list would be invalid, but gtest evaluates the streamed message only
    // when the expectation fails, and then there is at least one line.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(NavMeshAgentTest, RemainingDistanceFollowsThePathAndStoppingDistanceEndsItEarly) {
    level.Ground(12);
    level.Wall("Wall", {0, 0, -2}, {1, 0, 20});
    NavMeshAgent* agent = level.Agent("Walker", {-5, 0, 0});
    agent->stoppingDistance = 2.f;
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    // Lets the agent get its path and start walking; the reference path below is then computed
    // from where it stands now, so both lengths begin at the same point.
    level.Step(10);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(agent->transform().position(), {5, 0, 0}, kAllAreas, path));
    EXPECT_NEAR(agent->remainingDistance(), path.Length(), 1.5f) << "along the path, not as the crow flies";
    // The straight line is about 10 units. Round the wall's end at z = 8 it is at least 2 * sqrt(5
    // * 5 + 8 * 8), about 18.9, less what ten frames of walking took off, so 15 separates the two.
    EXPECT_GT(agent->remainingDistance(), 15.f);

    ASSERT_TRUE(level.StepUntil([&] { return !agent->hasPath(); }, 20.f));
    const float left = Flat(agent->transform().position(), {5, 0, 0});
    // With a stopping distance of 2 the agent may roll on to 1.2 from the destination but may not
    // give up before 2.1. Ignoring the setting would bring it close to 0 and fail here.
    EXPECT_GT(left, 1.2f) << "stops about the stopping distance short";
    EXPECT_LT(left, 2.1f);
}

TEST_F(NavMeshAgentTest, AStoppedAgentStaysAndWalksOnWhenReleased) {
    level.Ground(10);
    NavMeshAgent* agent = level.Agent("Guard", {-4, 0, 0});
    // Set before the destination, to show that a stopped agent still accepts one and keeps it for
    // its release.
    agent->isStopped = true;
    ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
    const Vector3 start = agent->transform().position();
    level.Step(120);
    EXPECT_LT(Flat(agent->transform().position(), start), 1e-3f);
    EXPECT_FLOAT_EQ(glm::length(agent->velocity()), 0.f);

    // The destination is not given again, so the walk that follows has to come from the one
    // accepted while stopped.
    agent->isStopped = false;
    ASSERT_TRUE(level.StepUntil([&] { return !agent->hasPath(); }, 10.f));
    EXPECT_LT(Flat(agent->transform().position(), {4, 0, 0}), 0.2f);

    // Stopped while walking: it brakes and comes to rest short of the new destination.
    ASSERT_TRUE(agent->SetDestination({-4, 0, 0}));
    // Two thirds of a second at 3.5 units per second covers at most 2.3 of the 8 units, so the
    // agent is under way and far from arriving when it is stopped.
    level.Step(40);
    agent->isStopped = true;
    // One second to brake; rest is read after it, so the next comparison measures drift and not
    // the braking itself.
    level.Step(60);
    const Vector3 rest = agent->transform().position();
    level.Step(60);
    EXPECT_LT(Flat(agent->transform().position(), rest), 1e-3f);
    // Rules out that the agent lies still merely because it had arrived.
    EXPECT_GT(Flat(rest, {-4, 0, 0}), 1.f);
}

TEST_F(NavMeshAgentTest, FollowsADestinationThatKeepsMoving) {
    level.Ground(30);
    level.Wall("Block A", {0, 0, 0}, {6, 0, 6});
    level.Wall("Block B", {-12, 0, 10}, {4, 0, 8});
    NavMeshAgent* chaser = level.Agent("Chaser", {-20, 0, -20});
    chaser->speed = 6.f;
    chaser->acceleration = 20.f;

    // The target circles the first block at 2 units per second; the chaser is sent after it
    // every frame, as an enemy chasing the player is.
    float angle = 0.f, closest = 1e9f;
    int closeFrames = 0;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        // 2 units per second on a circle of radius 9 is 2/9 radian per second, divided by 60 for
        // one frame. Over 1800 frames that makes about 6.7 radians, a little more than a full
        // circle, so the chase passes every side of the block.
        angle += 2.f / 9.f / 60.f;
        const Vector3 target(9.f * std::cos(angle), 0, 9.f * std::sin(angle));
        ASSERT_TRUE(chaser->SetDestination(target)) << "frame " << frame;
        level.Step();
        const float d = Flat(chaser->transform().position(), target);
        closest = std::min(closest, d);
        // The first 15 seconds are left for catching up. Frames 901 to 1799 are counted, 899 in
        // all, and more than 840 of them must be close, so at most 58 may fall outside 2.5 units.
        if (frame > 60 * 15) closeFrames += d < 2.5f;
    }
    EXPECT_LT(closest, 1.f);
    EXPECT_GT(closeFrames, 60 * 14) << "stays on the target's heels once it has caught up";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(NavMeshAgentTest, AChasedDestinationThatComesToRestIsReachedExactly) {
    level.Ground(12);
    NavMeshAgent* chaser = level.Agent("Chaser", {-8, 0, -8});
    chaser->speed = 4.f;
    // The target creeps along at 0.3 units per second, a two-hundredth of a unit a frame: the
    // chaser catches up and stays on its heels.
    Vector3 target(0, 0, -4);
    int caughtUp = 0;
    for (int frame = 0; frame < 360; ++frame) {
        target.z += 0.005f;
        ASSERT_TRUE(chaser->SetDestination(target));
        level.Step();
        // Checked after each step, the first included: even the opening path has to be ready
        // within the frame that asked for it.
        EXPECT_FALSE(chaser->pathPending()) << "frame " << frame << ": no path is planned for a creeping target";
        const float gap = Flat(chaser->transform().position(), target);
        // The way is about 9 units, a little over two seconds at speed 4, which leaves some 200 of
        // the 360 frames on the target's heels; the check below asks for more than 60.
        caughtUp += gap < 0.3f;
        // The chaser may arrive between two requests and lose its path. That is accepted as long
        // as it stands within 0.06 of the target, which is twelve frames of creeping at 0.005.
        if (!chaser->hasPath()) {
            EXPECT_LT(gap, 0.06f) << "frame " << frame << ": arrived where the target was";
        }
    }
    EXPECT_GT(caughtUp, 60);
    struct Case {
        const char* what;
        bool keepGiving;  // the chase goes on naming the same point, or stops naming any
    };
    // Both cases use the same chaser and target, one after the other, so each starts from the
    // chase the previous loop left running.
    for (const Case c : {Case{"named again each frame", true}, Case{"named no more", false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(level.StepUntil(
            [&] {
                if (c.keepGiving) chaser->SetDestination(target);
                return !chaser->hasPath();
            },
            1.f))  // sooner than the periodic replan that would hand over the last point anyway
            << "still walking " << Flat(chaser->transform().position(), target) << " from the target";
        EXPECT_LT(Flat(chaser->transform().position(), target), 0.06f) << "stopped where the target was a few frames ago";
        // The target moves 1.8 units in 90 frames, 1.2 units per second against the chaser's 4, so
        // the chaser is close behind again when the next case begins.
        for (int frame = 0; frame < 90; ++frame) {  // off again, for the second case
            target.x -= 0.02f;
            ASSERT_TRUE(chaser->SetDestination(target));
            level.Step();
        }
    }
}

TEST_F(NavMeshAgentTest, RefusesDestinationsItCannotReach) {
    level.Ground(10);
    NavMeshAgent* agent = level.Agent("Walker", {0, 0, 0});
    ASSERT_TRUE(agent->SetDestination({3, 0, 3}));
    NavMeshHit miss;
    // Has to fail before the table below is filled, because the first case copies the position
    // that this failed sample left in miss.
    ASSERT_FALSE(NavMesh::SamplePosition({0, 0, 50}, 5.f, kAllAreas, miss));
    struct Case {
        const char* what;
        Vector3 target;
    };
    const Case cases[] = {
        {"a failed sample's position", miss.position},
        {"not a number", {std::nanf(""), 0, 0}},
        {"far off the mesh", {0, 0, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(agent->SetDestination(c.target)) << c.what;
        // Compared exactly, after each refusal: a rejected point must leave the earlier
        // destination as it was, and a NaN that slipped in would compare unequal.
        EXPECT_EQ(agent->destination(), Vector3(3, 0, 3)) << c.what << " replaced the destination";
    }
    // The result is not checked; if time runs out on the way, the distance below is too large and
    // reports it.
    level.StepUntil([&] { return !agent->hasPath(); }, 5.f);
    EXPECT_LT(Flat(agent->transform().position(), {3, 0, 3}), 0.2f) << "went to the last accepted destination";
}

TEST_F(NavMeshAgentTest, JoinsTheCrowdWhenEnabledAndLeavesWhenDisabledOrDestroyed) {
    level.Ground(10);
    NavMeshAgent* a = level.Agent("A", {-3, 0, 0});
    NavMeshAgent* b = level.Agent("B", {3, 0, 0});
    EXPECT_EQ(level.nav().agentCount(), 2);
    EXPECT_TRUE(a->isOnNavMesh());

    // The count is read with no step in between, so leaving the crowd has to happen inside
    // SetEnabled and not at the next frame.
    a->SetEnabled(false);
    EXPECT_EQ(level.nav().agentCount(), 1);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, 5}));
    const Vector3 parked = a->transform().position();
    level.Step(30);
    EXPECT_EQ(a->transform().position(), parked);

    a->SetEnabled(true);
    // Accepted straight after enabling, without a step: the agent is back in the crowd by the time
    // SetEnabled returns.
    EXPECT_TRUE(a->SetDestination({-3, 0, 5}));
    // Switching off the whole object must have the same effect on the crowd as disabling the
    // component did.
    b->gameObject().SetActive(false);
    EXPECT_EQ(level.nav().agentCount(), 1);
    b->gameObject().SetActive(true);
    EXPECT_EQ(level.nav().agentCount(), 2);

    level.scene().Destroy(&b->gameObject());
    // The destroyed agent's count is read after a frame has run. The other agent is walking
    // meanwhile and must still reach its own destination.
    level.Step();
    EXPECT_EQ(level.nav().agentCount(), 1);
    ASSERT_TRUE(level.StepUntil([&] { return !a->hasPath(); }, 10.f));
    EXPECT_LT(Flat(a->transform().position(), {-3, 0, 5}), 0.2f);
}

TEST_F(NavMeshAgentTest, ManyAgentsShareTheCrowdBeyondItsFirstSize) {
    level.Ground(40);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 150; ++i)
        agents.push_back(level.Agent("Agent " + std::to_string(i), {-30.f + (i % 15) * 2.f, 0, -30.f + (i / 15) * 2.f}));
    // Fifteen columns and ten rows, 2 units apart, put the agents at x -30 to -2 and z -30 to -12.
    // All of them are checked for a place in the crowd before any is sent off.
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->isOnNavMesh()) << a->gameObject().name;
    for (NavMeshAgent* a : agents) ASSERT_TRUE(a->SetDestination(a->transform().position() + Vector3(0, 0, 35)));
    // Twelve seconds at 3.5 units per second allow 42 units. The rearmost row needs 30 to pass z =
    // 0, where the check below draws its line.
    level.Step(60 * 12);
    int there = 0;
    for (NavMeshAgent* a : agents) there += a->transform().position().z > 0.f;
    EXPECT_EQ(there, 150);
}

// Uses no fixture because each case needs a fresh level, with its own data directory and log.
TEST(NavMeshAgentFacing, FacesWhereItWalksTurningAtItsAngularSpeed) {
    // Turns from the initial facing to the walking direction at 90 degrees a second, the short way
    // round; the last start is tilted (by another component), which the agent turns upright too.
    struct Case {
        Vector3 to;
        Quaternion start;
        float afterHalfSecond, atTheEnd;  // heading, degrees about +Y from +Z
        const char* what;
    };
    const Case cases[] = {
        {{8, 0, 0}, Quat::Identity(), 45.f, 90.f, "a quarter turn right"},
        {{-8, 0, 0}, Quat::Identity(), -45.f, -90.f, "a quarter turn left"},
        {{8, 0, 0}, Quat::Euler(0, 170, 0), 125.f, 90.f, "from 170 degrees back to 90"},
        {{-8, 0, 0}, Quat::Euler(0, 150, 0), 195.f, 270.f, "from 150 to 270 across the half turn"},
        {{8, 0, 0}, Quat::Euler(30, 0, 0), 45.f, 90.f, "tilted forward 30 degrees"},
    };
    for (const Case& c : cases) {
        testkit::TempDir data;
        testkit::LogCapture log;
        NavLevel level(data.path());
        level.Ground(10);
        NavMeshAgent* agent = level.Agent("Walker", {0, 0, 0});
        agent->transform().SetRotation(c.start);
        agent->angularSpeed = 90.f;
        // Full speed, 3.5, is reached in about 0.035 seconds, so the walking direction is settled
        // almost from the first frame and the turn alone is measured.
        agent->acceleration = 100.f;
        ASSERT_TRUE(agent->SetDestination(c.to));
        const auto heading = [&] {
            const Vector3 f = agent->transform().forward();
            // x before z gives 0 degrees towards +Z and 90 towards +X. The result stays within
            // -180 to 180, so a heading of 195 reads as -165 and is lifted by one full turn before
            // it is compared.
            const float deg = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
            // As the case names it: within 180 degrees of the expected figure.
            return deg + 360.f * std::round((c.afterHalfSecond - deg) / 360.f);
        };
        level.Step(30);  // half a second: at most 45 degrees
        EXPECT_NEAR(heading(), c.afterHalfSecond, 3.f) << c.what;
        // A second and a half in all allows 135 degrees, enough for the longest turn here, 120
        // from 150 to 270. The 8 units take over two seconds, so the agent is still walking.
        level.Step(60);
        EXPECT_NEAR(heading() + 360.f * std::round((c.atTheEnd - heading()) / 360.f), c.atTheEnd, 1.f) << c.what;
        EXPECT_NEAR(agent->transform().up().y, 1.f, 1e-4f) << c.what << ": stands upright";
    }
}

TEST_F(NavMeshAgentTest, AnAgentMovedByItsTransformOrWarpedCarriesOnFromThere) {
    level.Ground(10);
    NavMeshAgent* agent = level.Agent("Walker", {-6, 0, 0});
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    level.Step(10);
    // Writes the transform directly instead of warping: the agent has to notice the new position
    // and keep its destination, which is not given again.
    agent->transform().SetPosition({0, 0, 6});
    level.Step();
    EXPECT_LT(Flat(agent->transform().position(), {0, 0, 6}), 0.3f) << "not pulled back to where the crowd had it";
    ASSERT_TRUE(level.StepUntil([&] { return !agent->hasPath(); }, 10.f));
    EXPECT_LT(Flat(agent->transform().position(), {6, 0, 0}), 0.2f);

    // Asked for at height 1 and compared in all three dimensions, so staying at that height would
    // fail. Unlike a moved transform, a warp also drops the path.
    EXPECT_TRUE(agent->Warp({-6, 1, -6}));
    EXPECT_LT(glm::distance(agent->transform().position(), Vector3(-6, 0, -6)), 0.3f) << "snapped onto the mesh";
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->Warp({0, 0, 60}));
}

TEST_F(NavMeshAgentTest, AnAgentTurnedByAnotherComponentKeepsWalking) {
    level.Ground(10);
    NavMeshAgent* agent = level.Agent("Gunner", {-6, 0, -6});
    // Leaves the rotation to Aim; with it on, agent and component would both write the facing each
    // frame.
    agent->updateRotation = false;
    agent->gameObject().AddComponent<Aim>()->at = {0, 0, 8};
    ASSERT_TRUE(agent->SetDestination({6, 0, -6}));
    ASSERT_TRUE(level.StepUntil([&] { return !agent->hasPath(); }, 6.f)) << "12 units at 3.5 per second";
    EXPECT_LT(Flat(agent->transform().position(), {6, 0, -6}), 0.2f);
    const Vector3 facing = agent->transform().forward();
    // From the end point (6, -6) the aim lies back and to the left, while the walk went along +x.
    // The dot product of the two is about -0.4, so an agent facing its way could not pass.
    const Vector3 toAim = glm::normalize(Vector3(0, 0, 8) - agent->transform().position());
    EXPECT_GT(glm::dot(facing, toAim), 0.99f) << "the facing stayed the aiming component's";
}

TEST_F(NavMeshAgentTest, AnAgentPlacedOffTheMeshIsReportedOnceAndStays) {
    level.Ground(10);
    NavMeshAgent* agent = level.Agent("Lost", {40, 0, 40});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    level.Step(10);
    // Enabling again is a second attempt to join from the same bad place. The whole log is
    // compared below, so a repeated warning would fail.
    agent->SetEnabled(false);
    agent->SetEnabled(true);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[warning] NavMeshAgent on \"Lost\": no nav-mesh near (40.00, 0.00, 40.00)"}));
    EXPECT_EQ(agent->transform().position(), Vector3(40, 0, 40));
}

TEST_F(NavMeshAgentTest, ARebuiltMeshTakesOverItsAgentsAndTheirDestinations) {
    level.Ground(12);
    GameObject* wall = level.Wall("Gate", {0, 0, 0}, {1, 0, 24});  // closes the ground off from side to side
    NavMeshAgent* agent = level.Agent("Walker", {-5, 0, 0});
    // The point lies on the mesh but is cut off by the gate. The request is accepted all the same,
    // and the agent waits on its own side.
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    level.Step(120);
    EXPECT_LT(agent->transform().position().x, -0.5f) << "the gate is shut";

    wall->SetActive(false);
    // No destination is given after this, so the agent must carry the old one over to the new mesh
    // and find the way that has opened.
    level.nav().Rebuild();
    EXPECT_EQ(level.nav().origin(), NavMesh::Origin::Built);
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(level.StepUntil([&] { return !agent->hasPath(); }, 10.f));
    EXPECT_LT(Flat(agent->transform().position(), {5, 0, 0}), 0.2f);
}

TEST_F(NavMeshAgentTest, FrozenTimeHoldsAgentsWhereTheyAre) {
    level.Ground(10);
    NavMeshAgent* agent = level.Agent("Walker", {-6, 0, 0});
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    level.Step(20);
    Time::timeScale = 0.f;
    const Vector3 at = agent->transform().position();
    level.Step(60);
    // The time scale is global, so it is put back before the check and later tests run at normal
    // speed.
    Time::timeScale = 1.f;
    EXPECT_EQ(agent->transform().position(), at);
}

TEST_F(NavMeshAgentTest, WithUpdatePositionOffTheAgentLeadsAndRootMotionCarriesTheCharacter) {
    level.Ground(12);
    level.Wall("Wall", {0, 0, -2}, {1, 0, 20});  // the way round is past z = 8
    NavMeshAgent* agent = level.Agent("Walker", {-5, 0, 0});
    agent->updatePosition = false;
    auto* follow = agent->gameObject().AddComponent<FollowAgent>();
    follow->agent = agent;
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    bool led = false, crossed = false;
    const bool arrived = level.StepUntil(
        [&] {
            const Vector3 p = agent->transform().position();
            // The condition may run before the follower's first Update, when wrote does not yet
            // hold a position.
            if (follow->updates > 0) {
                EXPECT_EQ(p, follow->wrote) << "the agent never moves the transform";
            }
            led = led || Flat(agent->nextPosition(), p) > 0.02f;
            if (std::fabs(p.x) < 0.9f && p.z < 7.5f) crossed = true;
            // The agent arrives first and the character closes half the gap per frame, so both the
            // lost path and the character's own distance are needed.
            return !agent->hasPath() && Flat(p, {5, 0, 0}) < 0.2f;
        },
        25.f);
    EXPECT_TRUE(arrived) << agent->transform().position().x << ", " << agent->transform().position().z;
    EXPECT_TRUE(led) << "the agent walks ahead of the character";
    EXPECT_FALSE(crossed) << "the character went the agent's way round the wall";
}

TEST_F(NavMeshAgentTest, SetNextPositionPullsTheAgentBackAndUpdatePositionOnMovesTheTransformToIt) {
    level.Ground(12);
    NavMeshAgent* agent = level.Agent("Walker", {-6, 0, 0});
    agent->updatePosition = false;
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    level.Step(60);  // the agent walks about 3 units; the transform stays
    EXPECT_LT(Flat(agent->transform().position(), {-6, 0, 0}), 1e-4f);
    EXPECT_GT(agent->nextPosition().x, -4.f);
    EXPECT_GT(glm::length(agent->desiredVelocity()), 1.f);

    agent->SetNextPosition({-5, 0, 0});
    EXPECT_LT(Flat(agent->nextPosition(), {-5, 0, 0}), 1e-3f);
    EXPECT_LT(Flat(agent->transform().position(), {-6, 0, 0}), 1e-4f) << "the transform is still not the agent's";
    level.Step();
    // One frame adds at most 0.06, giving about -4.94. Going on from where it had walked before,
    // beyond -4, would fail.
    EXPECT_LT(agent->nextPosition().x, -4.8f) << "walks on from where it was put back";

    agent->updatePosition = true;
    level.Step();
    EXPECT_LT(Flat(agent->transform().position(), agent->nextPosition()), 1e-4f) << "the transform jumps to the agent";
    // The transform stood at -6 and the agent near -5, so this shows that the transform went to
    // the agent and not the other way round.
    EXPECT_GT(agent->transform().position().x, -5.f);
    ASSERT_TRUE(level.StepUntil([&] { return !agent->hasPath(); }, 10.f));
    EXPECT_LT(Flat(agent->transform().position(), {6, 0, 0}), 0.2f);
}

TEST_F(NavMeshAgentTest, AnAgentKeptAcrossALoadLeavesTheOldScenesCrowdAndJoinsTheNewOnes) {
    level.Ground(12);
    NavMeshAgent* agent = level.Agent("Walker", {-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    level.Step(10);
    // Belongs to the scene that is about to go, so it is read only until the next scene is
    // created; the later checks use the kept scene's service.
    NavMesh& old = level.nav();
    ASSERT_EQ(old.agentCount(), 1);
    DontDestroyOnLoad(agent->gameObject());
    EXPECT_EQ(old.agentCount(), 0) << "out of the old scene's crowd at once";
    // Read after DontDestroyOnLoad, which has already moved the object: this is the new holder,
    // not level's scene.
    Scene& kept = agent->gameObject().scene();
    EXPECT_EQ(kept.GetService<NavMesh>().agentCount(), 1) << "and into the scene that now holds it";
    // The old scene goes; the kept agent stands in a scene without a mesh and must not touch the
    // crowd that went with it.
    level.engine().scenes().CreateScene("Next");
    level.Step(10);
    EXPECT_EQ(kept.GetService<NavMesh>().agentCount(), 1);
    Destroy(&agent->gameObject());
    level.Step(1);
    EXPECT_EQ(kept.GetService<NavMesh>().agentCount(), 0);
}

}  // namespace
