// A running level allocates nothing per frame: the countdown ticks, the display and the checks
// of the objective reports work in place.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "GameplaySceneKit.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Allocation = levelkit::LevelTest;

TEST_F(Allocation, ACountdownLevelRunsAndMovesThroughObjectivesWithoutAllocating) {
    options.levels[0].timeBased = true;
    options.levels[0].minutes = 1;
    options.levels[0].objectives = 4;
    Play(1);
    Run(2.f);  // warm-up: first ticks, destruction of the other levels
    g_allocations = 0;
    g_counting = true;
    Run(20.f);  // 20 ticks: 38 seconds left
    g.demo->TaskComplete();
    g.demo->TaskComplete();
    Run(25.f);  // the red, ticking last 15 seconds
    g_counting = false;
    EXPECT_EQ(g.timerTxt->text, "00:12");
    EXPECT_TRUE(g.countDown->activeSelf());
    EXPECT_EQ(g.instruction->text, "Objective 1.3");
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
