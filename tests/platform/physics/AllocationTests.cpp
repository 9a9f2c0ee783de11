// A steady physics step allocates nothing: counts heap allocations (ours and Bullet's) across the
// fixed steps of a scene with resting, rolling, kinematic and trigger-held bodies.
#include <atomic>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "AllocationCounter.h"
#include "PhysicsTestScene.h"
#include "platform/physics/CharacterMotor.h"

namespace {
// Bullet allocates through its own hook, not operator new: counted here, beside the test kit's counter.
std::atomic<bool> g_countingBullet{false};
std::atomic<long> g_bulletAllocations{0};

void* CountingBulletAlloc(size_t n) {
    if (g_countingBullet.load(std::memory_order_relaxed)) g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void BulletFree(void* p) { std::free(p); }
}  // namespace

namespace physics_test {
namespace {

class PhysicsAllocationTest : public PhysicsTest {
protected:
    void SetUp() override { btAlignedAllocSetCustom(CountingBulletAlloc, BulletFree); }
    void TearDown() override { btAlignedAllocSetCustom(nullptr, nullptr); }
    // Runs what it is given while counting heap allocations, ours and Bullet's: expects none.
    template <class F>
    void ExpectNoAllocations(F&& run) {
        testkit::AllocationCounter counter;
        g_bulletAllocations = 0;
        g_countingBullet = true;
        run();
        g_countingBullet = false;
        EXPECT_EQ(counter.count(), 0);
        EXPECT_EQ(g_bulletAllocations.load(), 0);
    }
};

TEST_F(PhysicsAllocationTest, SteadyStepsAllocateNothing) {
    Floor();
    for (int i = 0; i < 20; ++i) Box("Block", {float(i % 5) * 4.f - 10.f, 1, float(i / 5) * 4.f + 6.f}, {2, 2, 2});
    for (int i = 0; i < 20; ++i) Ball("Resting", {float(i) - 10.f, 0.5f, -4}, 0.5f);
    SphereCollider* rolling = Ball("Rolling", {-20, 0.5f, -8}, 0.5f);
    BodyOf(rolling)->SetVelocity({1, 0, 0});
    BodyOf(rolling)->angularDrag = 0.f;
    Box("Zone", {0, 1, -12}, {4, 2, 4}, true);
    Ball("Held", {0, 0.5f, -12}, 0.5f);
    GameObject* lift = Make("Lift", {10, 1, -12});
    lift->AddComponent<BoxCollider>();
    auto* liftBody = lift->AddComponent<Rigidbody>();
    liftBody->isKinematic = true;
    struct Mover {
        Rigidbody* body;
        float t = 0;
    } mover{liftBody};
    auto stepWithLift = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            mover.t += kStep;
            mover.body->MovePosition({10, 1.f + std::sin(mover.t), -12});
            Step();
        }
    };
    // Warm-up past the 2 s after which resting bodies fall asleep: pairs, manifolds, lists and
    // Bullet's trees reach their steady sizes.
    stepWithLift(150);
    int callsBefore = int(calls.size());
    {
        testkit::AllocationCounter counter;
        g_countingBullet = true;
        stepWithLift(100);
        g_countingBullet = false;
        EXPECT_EQ(counter.count(), 0);
        EXPECT_EQ(g_bulletAllocations.load(), 0);
    }
    EXPECT_EQ(int(calls.size()), callsBefore);  // nothing entered or left: a steady scene
    EXPECT_GT(rolling->transform().position().x, -19.f);  // it did roll while counted
    // Both counters do see allocations (so the zeros above mean something).
    testkit::AllocationCounter counter;
    g_countingBullet = true;
    Box("Late", {30, 1, 30}, {1, 1, 1});
    g_countingBullet = false;
    EXPECT_GT(counter.count(), 0);
    EXPECT_GT(g_bulletAllocations.load(), 0);
}

TEST_F(PhysicsAllocationTest, SteadyStepsSharedOutOnSeveralThreadsAllocateNothing) {
    // Enough rolling balls (each its own island with the floor) and a kinematic lift pushing a few,
    // for the step to hand islands and bodies to the workers, whose solvers meet islands of every size.
    world().SetStepThreads(4);
    Floor();
    std::vector<Rigidbody*> rolling;
    for (int i = 0; i < 120; ++i) {
        SphereCollider* c = Ball("Rolling", {float(i % 12) * 3.f - 18.f, 0.5f, float(i / 12) * 3.f - 15.f}, 0.5f);
        BodyOf(c)->SetVelocity({0.5f + 0.01f * float(i), 0, 0});
        BodyOf(c)->drag = 0.f;
        BodyOf(c)->angularDrag = 0.f;
        rolling.push_back(BodyOf(c));
    }
    GameObject* lift = Make("Lift", {30, 0.5f, 0});
    lift->AddComponent<BoxCollider>()->SetSize({4, 1, 30});
    auto* liftBody = lift->AddComponent<Rigidbody>();
    liftBody->isKinematic = true;
    float t = 0;
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) {
            t += kStep;
            liftBody->MovePosition({30 + 2.f * std::sin(t), 0.5f, 0});
            Step();
        }
    };
    steps(200);
    ExpectNoAllocations([&] { steps(100); });
    int awake = 0;
    for (Rigidbody* rb : rolling) awake += !rb->IsSleeping();
    EXPECT_GT(awake, 50);  // still rolling, each its own island: the counted steps did share islands out
}

// Listens to trigger stays, so they are delivered.
class StayCounter : public Component {
public:
    int stays = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
    FIELDS(StayCounter)
};

TEST_F(PhysicsAllocationTest, WalkingCharactersInterpolationStaysAndShapeQueriesAllocateNothing) {
    Floor();
    Box("Wall", {6, 1.5f, 0}, {1, 3, 20});
    Box("Curb", {0, 0.1f, 8}, {20, 0.2f, 4});
    std::vector<CharacterMotor*> walkers;
    for (int i = 0; i < 4; ++i) {
        GameObject* g = Make("Walker", {0, 0, float(i) * 3.f - 2.f});
        auto* capsule = g->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        if (i % 2) g->AddComponent<Rigidbody>()->interpolation = RigidbodyInterpolation::Interpolate;
        auto* m = g->AddComponent<CharacterMotor>();
        walkers.push_back(m);
    }
    // Around the whole of the second walker's way: it stays inside (a pair that begins makes Bullet
    // build its contact algorithm, which allocates for bodies of offset shapes).
    BoxCollider* zone = Box("Zone", {0, 1, 1}, {12, 2, 4}, true);
    auto* stays = zone->gameObject().AddComponent<StayCounter>();
    SphereCollider* glider = Ball("Glider", {-10, 3, -10}, 0.3f);
    BodyOf(glider)->useGravity = false;
    BodyOf(glider)->interpolation = RigidbodyInterpolation::Interpolate;
    BodyOf(glider)->collisionDetectionMode = CollisionDetectionMode::Continuous;
    std::vector<Collider*> found;
    found.reserve(64);
    int frame = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i, ++frame) {
            // Walk to and fro into the wall and over the curb; the glider goes back and forth.
            const float dir = (frame / 90) % 2 ? -1.f : 1.f;
            for (CharacterMotor* m : walkers) m->SetMoveVelocity({2.f * dir, 0, dir});
            if (frame % 120 == 60) walkers[0]->Jump(4.f);
            BodyOf(glider)->SetVelocity({3.f * dir, 0, 0});
            Physics::OverlapBoxNonAlloc({0, 1, 0}, {3, 1, 3}, found);
            Physics::OverlapCapsuleNonAlloc({-2, 0.5f, 0}, {2, 1.5f, 0}, 0.5f, found);
            te.Step(1, 1.f / 60.f);
        }
    };
    frames(240);
    ExpectNoAllocations([&] { frames(240); });
    EXPECT_GT(stays->stays, 0);
    EXPECT_FALSE(found.empty());
}

}  // namespace
}  // namespace physics_test
