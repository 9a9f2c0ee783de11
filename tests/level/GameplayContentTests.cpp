// The game's own gameplay scene file: every authored level starts as authored.
#include <gtest/gtest.h>

#include "RegisterTypes.h"
#include "TestKit.h"
#include "level/Velk_GameController.h"
#include "platform/core/Engine.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

using namespace engine;

namespace {

struct AuthoredLevel {
    int level;
    const char* timer;  // the clock after the first tick; null when the level is not time-based
    const char* instruction;
    int objectives;
};
void PrintTo(const AuthoredLevel& c, std::ostream* os) { *os << "level " << c.level; }

class GameplayContent : public ::testing::TestWithParam<AuthoredLevel> {
protected:
    GameplayContent() {
        app::RegisterAllTypes();  // the scene is the game's own: everything it may name
        GameManager::ResetForTests();
        t.engine().scenes().SetBuildList(
            {"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
    }
    ~GameplayContent() override {
        GameManager::ResetForTests();
        SaveData::Instance.reset();
    }
    testkit::TestEngine t;
    testkit::LogCapture log;
};

TEST_P(GameplayContent, StartsTheLevelWithItsClockInstructionAndRootOnly) {
    const AuthoredLevel& c = GetParam();
    GameManager::Instance().CurrentLevel = c.level;
    ASSERT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
    t.Step(1, 0.25f);
    Scene& s = *t.engine().scenes().activeScene();
    auto* controller = s.FindObjectOfType<Velk_GameController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->gameObject().CompareTag("GameController"));
    EXPECT_EQ(controller->Levels.size(), 6u);
    EXPECT_EQ(GameManager::Instance().Objectives, c.objectives);
    auto& ui = controller->Game_Elements;
    EXPECT_EQ(ui.InstructionText->text, c.instruction);
    EXPECT_EQ(ui.Timer->activeSelf(), c.timer != nullptr);
    if (c.timer) {
        EXPECT_EQ(ui.Timer_txt->text, c.timer);
    }
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.Find("Level " + std::to_string(i)) != nullptr, i == c.level) << i;
    for (auto& l : log.lines()) EXPECT_TRUE(l.rfind("[info]", 0) == 0) << l;
}

INSTANTIATE_TEST_SUITE_P(
    Authored, GameplayContent,
    ::testing::Values(AuthoredLevel{1, nullptr, "Destroy the enemy robots", 1},
                      AuthoredLevel{2, nullptr, "Reach the marked crossing", 2},
                      AuthoredLevel{3, "02:59", "Destroy the enemy robots before the time runs out", 1},
                      AuthoredLevel{4, "02:29", "Reach the marked bridge before the time runs out", 2},
                      AuthoredLevel{5, nullptr, "Destroy the enemy cars", 2},
                      AuthoredLevel{6, "03:59", "Destroy every enemy before the time runs out", 1}));

}  // namespace
