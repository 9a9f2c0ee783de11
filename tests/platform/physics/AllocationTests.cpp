// A steady physics step allocates nothing: counts heap allocations (ours and Bullet's) across the
// fixed steps of a scene with resting, rolling, kinematic and trigger-held bodies.
#include <atomic>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "AllocationCounter.h"
#include "PhysicsTestScene.h"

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

}  // namespace
}  // namespace physics_test
