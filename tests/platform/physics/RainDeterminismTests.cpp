// A rain of balls over a city of static blocks, thrown again every few seconds so that falling,
// hitting, rolling and resting bodies share every step. The poses 500 balls reach are fixed bit for
// bit, so any change to how the step is carried out that alters a result shows here; and they are
// the same whether one thread steps the world or several share the work.
#include <cstdint>
#include <cstring>
#include <memory>

#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

// One headless engine with the city, its balls and the fixed sequence that places them.
class RainyCity {
public:
    static constexpr int kBlocksX = 40, kBlocksZ = 50;  // 2,000 blocks
    static constexpr float kSpacing = 8.f;              // units between block centres
    static constexpr float kSizeX = kBlocksX * kSpacing, kSizeZ = kBlocksZ * kSpacing;

    testkit::TestEngine te;
    std::vector<Rigidbody*> balls;

    PhysicsWorld& world() { return te.scene().GetService<PhysicsWorld>(); }
    GameObject* Make(const char* name, const Vector3& at) {
        GameObject* g = te.scene().CreateObject(name);
        g->transform().SetPosition(at);
        return g;
    }
    RainyCity(int ballCount, int threads) {
        world().SetStepThreads(threads);
        Make("Ground", {kSizeX / 2, -0.5f, kSizeZ / 2})->AddComponent<BoxCollider>()->SetSize({kSizeX + 20, 1, kSizeZ + 20});
        for (int x = 0; x < kBlocksX; ++x)
            for (int z = 0; z < kBlocksZ; ++z) {
                const float h = 3.f + 17.f * Next01();
                Make("Block", {x * kSpacing, h / 2, z * kSpacing})->AddComponent<BoxCollider>()->SetSize({4.f, h, 4.f});
            }
        for (int i = 0; i < ballCount; ++i) {
            GameObject* g = Make("Ball", {0, 0, 0});
            g->AddComponent<SphereCollider>()->SetRadius(0.5f);
            balls.push_back(g->AddComponent<Rigidbody>());
        }
    }
    void Rain() {
        for (Rigidbody* rb : balls) {
            rb->transform().SetPosition({kSizeX * Next01(), 22.f + 10.f * Next01(), kSizeZ * Next01()});
            rb->SetVelocity({6.f * (Next01() - 0.5f), 0.f, 6.f * (Next01() - 0.5f)});
        }
    }
    void Step() { te.Step(1, 0.02f); }
    // FNV-1a over the bits of every ball's position and rotation.
    uint64_t PoseHash() const {
        uint64_t h = 1469598103934665603ull;
        auto add = [&](float f) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            for (int k = 0; k < 4; ++k) h = (h ^ ((bits >> (8 * k)) & 0xffu)) * 1099511628211ull;
        };
        for (Rigidbody* rb : balls) {
            const Vector3 p = rb->transform().position();
            const Quaternion q = rb->transform().rotation();
            for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) add(f);
        }
        return h;
    }

private:
    uint32_t seed_ = 12345;
    float Next01() {  // a small fixed sequence, the same on every run
        seed_ = seed_ * 1664525u + 1013904223u;
        return float(seed_ >> 8) / float(1u << 24);
    }
};

TEST(RainTest, FiveHundredBallsReachTheSamePosesAfterAThousandAndFifteenHundredSteps) {
    RainyCity city(500, 4);  // shared out (one thread gives the same, as the next test shows)
    uint64_t after1000 = 0;
    for (int step = 0; step < 1500; ++step) {
        if (step % 250 == 0) city.Rain();
        city.Step();
        if (step + 1 == 1000) after1000 = city.PoseHash();
    }
    const uint64_t after1500 = city.PoseHash();
    int awake = 0;
    for (Rigidbody* rb : city.balls) awake += !rb->IsSleeping();
    EXPECT_GT(awake, 400);  // the last rain is still falling and rolling: the hash sees moving bodies
    EXPECT_EQ(after1000, 0xfc85a655a188574cull) << std::hex << after1000;
    EXPECT_EQ(after1500, 0x11ed38134466ba85ull) << std::hex << after1500;
}

// The rain with a kinematic slab sweeping through a street (the islands it touches are solved one
// after another) and a few balls under continuous collision (the integration then keeps Bullet's
// order for the step): the poses every 50 steps on one thread and on several.
std::vector<uint64_t> PlayWithSlab(int threads, bool continuous) {
    RainyCity city(300, threads);
    EXPECT_EQ(city.world().stepThreads(), threads);
    if (continuous)
        for (int i = 0; i < 6; ++i) city.balls[size_t(i)]->collisionDetectionMode = CollisionDetectionMode::Continuous;
    GameObject* slab = city.Make("Slab", {40, 1, 44});
    slab->AddComponent<BoxCollider>()->SetSize({30, 2, 3});
    auto* slabBody = slab->AddComponent<Rigidbody>();
    slabBody->isKinematic = true;
    std::vector<uint64_t> hashes;
    for (int step = 0; step < 400; ++step) {
        if (step % 200 == 0) city.Rain();
        slabBody->MovePosition({40.f + 0.5f * float(step % 200), 1, 44});
        city.Step();
        if (step % 50 == 49) hashes.push_back(city.PoseHash());
    }
    return hashes;
}

TEST(RainTest, PosesAreTheSameOnOneThreadAsOnSeveral) {
    for (bool continuous : {false, true}) {
        const std::vector<uint64_t> one = PlayWithSlab(1, continuous);
        for (int threads : {2, 4, 7}) EXPECT_EQ(PlayWithSlab(threads, continuous), one) << threads << " threads";
    }
}

TEST(RainTest, StepThreadsStartAtOneTakeAnAutomaticFewAndRejectNegativeCounts) {
    testkit::TestEngine te;
    PhysicsWorld& world = te.scene().GetService<PhysicsWorld>();
    EXPECT_EQ(world.stepThreads(), 1);
    world.SetStepThreads(0);
    const int automatic = world.stepThreads();
    EXPECT_GE(automatic, 1);
    EXPECT_LE(automatic, 4);
    world.SetStepThreads(3);
    world.SetStepThreads(-2);
    EXPECT_EQ(world.stepThreads(), 3);
}

}  // namespace
}  // namespace physics_test
