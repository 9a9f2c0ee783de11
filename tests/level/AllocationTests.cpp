// A running level allocates nothing per frame: the countdown ticks, the display and the checks
// of the objective reports work in place.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "GameplaySceneKit.h"

namespace {
testkit::AllocationCounter g_counter(/*start=*/false);
}  // namespace

namespace {

using Allocation = levelkit::LevelTest;

TEST_F(Allocation, ACountdownLevelRunsAndMovesThroughObjectivesWithoutAllocating) {
    options.levels[0].timeBased = true;
    options.levels[0].minutes = 1;
    options.levels[0].objectives = 4;
    Play(1);
    Run(2.f);  // warm-up: first ticks, destruction of the other levels
    g_counter.Reset();
    g_counter.Resume();
    Run(20.f);  // 20 ticks: 38 seconds left
    g.demo->TaskComplete();
    g.demo->TaskComplete();
    Run(25.f);  // the red, ticking last 15 seconds
    g_counter.Pause();
    EXPECT_EQ(g.timerTxt->text, "00:12");
    EXPECT_TRUE(g.countDown->activeSelf());
    EXPECT_EQ(g.instruction->text, "Objective 1.3");
    EXPECT_EQ(g_counter.count(), 0);
}

}  // namespace
