// A rain of 500 balls over a city of static blocks, thrown again every 5 s so that falling, hitting,
// rolling and resting bodies share every step: the poses it reaches are fixed bit for bit, so any
// change to how the step is carried out that alters a result shows here.
#include <cstdint>
#include <cstring>

#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

class RainTest : public PhysicsTest {
protected:
    static constexpr int kBlocksX = 40, kBlocksZ = 50;  // 2,000 blocks
    static constexpr float kSpacing = 8.f;              // units between block centres
    std::vector<Rigidbody*> balls;
    uint32_t seed = 12345;

    float Next01() {  // a small fixed sequence, the same on every run
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    }
    void BuildCity(int ballCount) {
        const float sizeX = kBlocksX * kSpacing, sizeZ = kBlocksZ * kSpacing;
        Make("Ground", {sizeX / 2, -0.5f, sizeZ / 2})->AddComponent<BoxCollider>()->SetSize({sizeX + 20, 1, sizeZ + 20});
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
        const float sizeX = kBlocksX * kSpacing, sizeZ = kBlocksZ * kSpacing;
        for (Rigidbody* rb : balls) {
            rb->transform().SetPosition({sizeX * Next01(), 22.f + 10.f * Next01(), sizeZ * Next01()});
            rb->SetVelocity({6.f * (Next01() - 0.5f), 0.f, 6.f * (Next01() - 0.5f)});
        }
    }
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
};

TEST_F(RainTest, FiveHundredBallsReachTheSamePosesAfterAThousandAndFifteenHundredSteps) {
    BuildCity(500);
    uint64_t after1000 = 0, after1500 = 0;
    int awakeAt1500 = 0;
    for (int step = 0; step < 1500; ++step) {
        if (step % 250 == 0) Rain();
        Step();
        if (step + 1 == 1000) after1000 = PoseHash();
    }
    after1500 = PoseHash();
    for (Rigidbody* rb : balls) awakeAt1500 += !rb->IsSleeping();
    EXPECT_GT(awakeAt1500, 400);  // the last rain is still falling and rolling: the hash sees moving bodies
    EXPECT_EQ(after1000, 0xfc85a655a188574cull) << std::hex << after1000;
    EXPECT_EQ(after1500, 0x11ed38134466ba85ull) << std::hex << after1500;
}

}  // namespace
}  // namespace physics_test
