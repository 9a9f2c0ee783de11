// The worker pool runs every index of a run exactly once, on the caller and its workers, run after
// run (workers spinning, asleep, or waking late), and a pool of no workers runs all on the caller.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/WorkerPool.h"

namespace {

using engine::WorkerPool;
using namespace std::chrono_literals;

struct PoolCase {
    int workers;
    std::chrono::microseconds spin;
};

class WorkerPoolTest : public ::testing::TestWithParam<PoolCase> {
protected:
    static constexpr int kRuns = 20000;
    static int RunLength(int run) { return run % 2 ? 1 + (run * 7919) % 997 : 40 + run % 7; }
};

TEST_P(WorkerPoolTest, EveryIndexRunsOnceInEveryRun) {
    WorkerPool pool(GetParam().workers, GetParam().spin);
    ASSERT_EQ(pool.participants(), GetParam().workers + 1);
    std::vector<std::atomic<int>> hits(997);
    std::vector<std::atomic<int>> byParticipant(size_t(pool.participants()));
    for (int run = 0; run < kRuns; ++run) {
        // Runs of other lengths and piece sizes one after another: a worker late from one run must
        // take nothing of the next against the wrong length.
        const int count = RunLength(run);
        const int chunk = 1 + run % 13;
        auto body = [&](int begin, int end, int participant) {
            ASSERT_LE(end - begin, chunk);
            ASSERT_GE(participant, 0);
            ASSERT_LT(participant, pool.participants());
            byParticipant[size_t(participant)].fetch_add(end - begin, std::memory_order_relaxed);
            for (int i = begin; i < end; ++i) hits[size_t(i)].fetch_add(1, std::memory_order_relaxed);
        };
        pool.For(count, chunk, body);
        // Every index of this run done when Run returns, none beyond it.
        for (int i = 0; i < int(hits.size()); ++i) {
            const int expected = i < count ? 1 : 0;
            ASSERT_EQ(hits[size_t(i)].exchange(0), expected) << "run " << run << " index " << i;
        }
        if (run % 5000 == 0) std::this_thread::sleep_for(2ms);  // let workers fall asleep now and then
    }
    if (GetParam().workers == 0) {
        int total = 0;
        for (int run = 0; run < kRuns; ++run) total += RunLength(run);
        EXPECT_EQ(byParticipant[0].load(), total);  // no workers: the caller ran it all
    }
}

INSTANTIATE_TEST_SUITE_P(Pools, WorkerPoolTest,
                         ::testing::Values(PoolCase{0, 50us}, PoolCase{1, 50us}, PoolCase{3, 50us}, PoolCase{3, 0us},
                                           PoolCase{7, 1000us}));

TEST(WorkerPool, WorkersShareALongRun) {
    // Each piece takes a while, so a pool of three workers has them take pieces too.
    WorkerPool pool(3);
    std::vector<std::atomic<int>> byParticipant(4);
    auto body = [&](int, int, int participant) {
        std::this_thread::sleep_for(1ms);
        byParticipant[size_t(participant)].fetch_add(1);
    };
    pool.For(64, 1, body);
    int total = 0, busy = 0;
    for (auto& n : byParticipant) {
        total += n.load();
        busy += n.load() > 0;
    }
    EXPECT_EQ(total, 64);
    EXPECT_GE(busy, 2);
}

}  // namespace
