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

// One row per authored level: what the player should find right after the scene has started.
struct AuthoredLevel {
    int level;
    const char* timer;  // the clock after the first tick; null when the level is not time-based
    const char* instruction;
    int objectives;
};
// GoogleTest finds this overload by the argument's type and names the level in a failure, instead
// of dumping the struct's bytes.
void PrintTo(const AuthoredLevel& c, std::ostream* os) { *os << "level " << c.level; }

class GameplayContent : public ::testing::TestWithParam<AuthoredLevel> {
protected:
    GameplayContent() {
        app::RegisterAllTypes();  // the scene is the game's own: everything it may name
        // The session is a process-wide singleton, so a level or outcome left by an earlier test
        // would otherwise leak into this one.
        GameManager::ResetForTests();
        t.engine().scenes().SetBuildList(
            {"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
    }
    // The body runs before the members are destroyed, so the session and the progress are dropped
    // while the engine in t still exists.
    ~GameplayContent() override {
        GameManager::ResetForTests();
        SaveData::Instance.reset();
    }
    testkit::TestEngine t;
    testkit::LogCapture log;
};

TEST_P(GameplayContent, StartsTheLevelWithItsClockInstructionAndRootOnly) {
    const AuthoredLevel& c = GetParam();
    // Has to be set before the load, since the starting scene takes the level to play from the
    // session.
    GameManager::Instance().CurrentLevel = c.level;
    ASSERT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
    // A single quarter-second frame lets the scene start and the clock make its first tick, but is
    // too short for a second one. Level 2 thus reads 01:29.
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
    // For level 2 only "Level 2" may be found; finding any of the other five, or missing that one,
    // fails with its number.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.Find("Level " + std::to_string(i)) != nullptr, i == c.level) << i;
    // Stricter than looking for errors: a line that does not begin with [info], such as a warning,
    // fails the test.
    for (auto& l : log.lines()) EXPECT_TRUE(l.rfind("[info]", 0) == 0) << l;
}

INSTANTIATE_TEST_SUITE_P(
    Authored, GameplayContent,
    ::testing::Values(
        AuthoredLevel{1, nullptr, "Do what the messages ask: move, jump, punch and transform", 2},
        AuthoredLevel{2, "01:29", "Transform into the car and drive up the main road to the central crossing", 3},
        AuthoredLevel{3, "02:59", "Become the dino and stomp the crowd of robots", 1},
        AuthoredLevel{4, "03:59", "Reach the marked crossing by the harbour before the time runs out", 2},
        AuthoredLevel{5, "03:59", "Destroy the enemy cars and robots", 2},
        AuthoredLevel{6, "04:59", "Take the marked square", 3}));

}  // namespace
