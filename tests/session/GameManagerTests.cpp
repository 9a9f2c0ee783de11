// The session state and its reports to the level controller.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "session/GameManager.h"
#include "session/LevelControllerBase.h"

namespace {

class FakeController : public LevelControllerBase {
public:
    std::vector<int> checks;
    std::vector<bool> sawLoose;  // GameStatus was "Loose" when the check ran
    void OnLevelCheck(int index) override {
        checks.push_back(index);
        sawLoose.push_back(GameManager::Instance().GameStatus == "Loose");
    }
};

struct GameManagerTest : ::testing::Test {
    GameManagerTest() {
        GameManager::ResetForTests();
        auto* g = t.scene().CreateObject("Level Controller");
        g->SetTag("GameController");
        controller = g->AddComponent<FakeController>();
    }
    ~GameManagerTest() override { GameManager::ResetForTests(); }
    testkit::TestEngine t;
    testkit::LogCapture log;
    FakeController* controller;
};

TEST_F(GameManagerTest, InstanceIsCreatedOnceWithLevelOneAndRobotOne) {
    GameManager& a = GameManager::Instance();
    GameManager& b = GameManager::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.CurrentLevel, 1);
    EXPECT_EQ(a.CurrentPlayer, 1);
    EXPECT_FALSE(a.Initialized);
    EXPECT_FALSE(a.GameStatus.has_value());
    EXPECT_EQ(a.Objectives, 0);
}

TEST_F(GameManagerTest, ASecondLossOnlyWarns) {
    auto& gm = GameManager::Instance();
    gm.GameLoose(0);
    gm.GameLoose(0);
    EXPECT_EQ(controller->checks, std::vector<int>{0});
    EXPECT_EQ(controller->sawLoose, std::vector<bool>{true}) << "the status is set before the controller is asked";
    EXPECT_EQ(log.Count("[warning] Game loose being called multiple times !"), 1);
}

TEST_F(GameManagerTest, TaskCompleteCountsDownToZeroAndAlwaysAsksTheController) {
    auto& gm = GameManager::Instance();
    gm.Objectives = 2;
    for (int expected : {1, 0, 0}) {
        gm.TaskComplete();
        EXPECT_EQ(gm.Objectives, expected);
    }
    EXPECT_EQ(controller->checks, (std::vector<int>{0, 0, 0}));
}

TEST_F(GameManagerTest, PauseAndResumeSetTheControllersFlag) {
    auto& gm = GameManager::Instance();
    gm.PauseTimer();
    EXPECT_TRUE(controller->TimerPaused);
    gm.ResumeTimer();
    EXPECT_FALSE(controller->TimerPaused);
}

TEST_F(GameManagerTest, AReportWithoutALevelControllerWarnsAndDoesNotCrash) {
    controller->gameObject().SetTag("Untagged");
    GameManager::Instance().TaskComplete();
    EXPECT_TRUE(log.Contains("[warning] TaskComplete: no level controller in the loaded scenes"));
}

}  // namespace
