// The broadphase's own walk for moved proxies against Bullet's: fed the same boxes and moves, both
// must hold the same pairs in the same order after every step (the order decides the order of
// contacts, and so every pose), and the stage bookkeeping (moving, resting, woken) must match.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include "platform/physics/TreeBroadphase.h"

namespace physics_test {
namespace {

using engine::TreeBroadphase;

struct Box {
    btVector3 lo, hi;
};

// One broadphase with its proxies, driven by the same script as its twin.
struct Side {
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::vector<btBroadphaseProxy*> proxies;

    explicit Side(std::unique_ptr<btDbvtBroadphase> b) : broadphase(std::move(b)) {
        broadphase->setVelocityPrediction(1.f);
    }
    void Add(const Box& b) {
        proxies.push_back(broadphase->createProxy(b.lo, b.hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, nullptr));
    }
    void Move(int i, const Box& b) { broadphase->setAabb(proxies[size_t(i)], b.lo, b.hi, nullptr); }
    void Step() { broadphase->calculateOverlappingPairs(nullptr); }
    // Every pair as the ids of its proxies, in the cache's order.
    std::vector<std::pair<int, int>> Pairs() const {
        std::vector<std::pair<int, int>> out;
        const btBroadphasePairArray& pairs = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
        return out;
    }
    ~Side() {
        for (btBroadphaseProxy* p : proxies) broadphase->destroyProxy(p, nullptr);
    }
};

struct Twins {
    Side bullet{std::make_unique<btDbvtBroadphase>()};
    Side ours{std::make_unique<TreeBroadphase>()};
    void Add(const Box& b) {
        bullet.Add(b);
        ours.Add(b);
    }
    void Move(int i, const Box& b) {
        bullet.Move(i, b);
        ours.Move(i, b);
    }
    void Step() {
        bullet.Step();
        ours.Step();
    }
    void ExpectSame(int step) {
        ASSERT_EQ(ours.Pairs(), bullet.Pairs()) << "step " << step;
        auto* a = bullet.broadphase.get();
        auto* b = ours.broadphase.get();
        ASSERT_EQ(b->m_sets[0].m_leaves, a->m_sets[0].m_leaves) << "step " << step;
        ASSERT_EQ(b->m_sets[1].m_leaves, a->m_sets[1].m_leaves) << "step " << step;
        ASSERT_EQ(b->m_updates_done, a->m_updates_done) << "step " << step;
        ASSERT_EQ(b->m_newpairs, a->m_newpairs) << "step " << step;
    }
};

Box Around(const btVector3& c, float half) { return {c - btVector3(half, half, half), c + btVector3(half, half, half)}; }

// A street grid of resting blocks and balls that fall, roll, stop for a while (their proxies go to
// the resting tree and come back) and are thrown somewhere else (a jump, not a move).
TEST(TreeBroadphaseTest, OffersTheSamePairsInTheSameOrderAsBulletsWalk) {
    Twins t;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    for (int x = 0; x < 15; ++x)
        for (int z = 0; z < 15; ++z) {
            const float h = 1.f + 6.f * u(rng);
            t.Add({btVector3(x * 4.f - 1, 0, z * 4.f - 1), btVector3(x * 4.f + 1, h, z * 4.f + 1)});
        }
    t.Add({btVector3(-5, -1, -5), btVector3(65, 0, 65)});  // the ground under everything
    const int statics = int(t.bullet.proxies.size());
    constexpr int kBalls = 80;
    std::vector<btVector3> at(kBalls), v(kBalls);
    std::vector<int> restUntil(kBalls, 0);
    for (int i = 0; i < kBalls; ++i) {
        at[size_t(i)] = btVector3(60 * u(rng), 8 + 4 * u(rng), 60 * u(rng));
        v[size_t(i)] = btVector3(u(rng) - 0.5f, 0, u(rng) - 0.5f);
        t.Add(Around(at[size_t(i)], 0.5f));
    }
    for (int step = 0; step < 400; ++step) {
        for (int i = 0; i < kBalls; ++i) {
            btVector3& p = at[size_t(i)];
            if (step < restUntil[size_t(i)]) continue;  // not moved: goes to the resting tree
            if (u(rng) < 0.01f) {
                p = btVector3(60 * u(rng), 8 + 4 * u(rng), 60 * u(rng));  // thrown again
            } else if (u(rng) < 0.01f) {
                restUntil[size_t(i)] = step + 3 + int(6 * u(rng));
            } else {
                v[size_t(i)] += btVector3(0, -0.02f, 0);
                p += v[size_t(i)];
                if (p.y() < 0.5f) {
                    p.setY(0.5f);
                    v[size_t(i)].setY(0);
                }
            }
            t.Move(statics + i, Around(p, 0.5f));
        }
        t.Step();
        t.ExpectSame(step);
    }
    EXPECT_GT(t.ours.Pairs().size(), size_t(kBalls));  // balls touch the ground and the blocks
}

// Blocks filed one after another along a line make Bullet's tree a deep chain: a box over the whole
// line walks all of it, deeper than the walk's first stack.
TEST(TreeBroadphaseTest, WalksADeepTreeAndAnEmptyOne) {
    Twins t;
    t.Add(Around(btVector3(0, 50, 0), 1.f));  // a mover alone: the resting tree is empty
    t.Move(0, Around(btVector3(0, 49, 0), 1.f));
    t.Step();
    t.ExpectSame(-1);
    for (int i = 0; i < 300; ++i) t.Add({btVector3(i * 1.f, 0, 0), btVector3(i * 1.f + 0.5f, 1, 1)});
    for (int step = 0; step < 6; ++step) {
        t.Step();  // the line's proxies rest after two steps
        t.ExpectSame(step);
    }
    EXPECT_EQ(t.ours.broadphase->m_sets[1].m_leaves, 301);  // the mover rests too
    EXPECT_GT(btDbvt::maxdepth(t.ours.broadphase->m_sets[1].m_root), 64);
    t.Move(0, {btVector3(-1, -1, -1), btVector3(301, 2, 2)});  // a jump onto the whole line
    t.Step();
    t.ExpectSame(100);
    EXPECT_EQ(t.ours.Pairs().size(), size_t(300));
}

}  // namespace
}  // namespace physics_test
