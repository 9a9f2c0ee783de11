// A steady gameplay frame with the robot running, turning and its camera following allocates nothing.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "PlayerKit.h"
#include "platform/core/Engine.h"
#include "player/GamePlayManager.h"
#include "session/GameManager.h"

namespace {
testkit::AllocationCounter g_counter(/*start=*/false);
}  // namespace

namespace {

using namespace engine;

class Allocation : public playerkit::PlayerTest {
protected:
    Allocation() {
        t.engine().scenes().SetBuildList(
            {"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
    }
};

TEST_F(Allocation, TheRobotRunsTurnsAndIsFollowedWithoutAllocating) {
    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
    Scene& s = *t.engine().scenes().activeScene();
    auto* manager = s.FindObjectOfType<GamePlayManager>();
    ASSERT_NE(manager, nullptr);
    GameObject* robot = manager->Player.get();
    ASSERT_NE(robot, nullptr);
    Virtual().SetAxis("Vertical", 1);
    Virtual().SetAxis("Horizontal", 0.3f);
    t.RunFor(1.5f);  // warm-up: start-up, first states and transitions, caches
    Vector3 start = robot->transform().position();
    g_counter.Reset();
    g_counter.Resume();
    t.RunFor(2.f);
    g_counter.Pause();
    EXPECT_GT(Vec3::Distance(start, robot->transform().position()), 4.f);  // it really moved
    EXPECT_EQ(g_counter.count(), 0);
}

}  // namespace
