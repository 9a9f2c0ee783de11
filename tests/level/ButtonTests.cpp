// The gameplay screen's buttons: pause and resume, retry, next level and main menu.
#include "GameplaySceneKit.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"

using namespace engine;
using levelkit::LevelTest;

namespace {

using Buttons = LevelTest;

// Calls the gameplay controller's button handlers directly and checks what they change: the time
// scale, the sound, the session's level, the loading screen and the active scene. Each test first
// starts a level with Play(). Handlers that change scene show the loading screen at once, while
// the scene itself is checked only after one or two engine steps.
TEST_F(Buttons, PauseFreezesTimeAndSoundAndResumeUndoesIt) {
    Play(2);
    g.controller->PauseGame();
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_TRUE(AudioListener::pause);
    EXPECT_EQ(g.controller->adLabel(), "Game Play - Level : 2");
    EXPECT_FALSE(g.pauseMenu->activeSelf()) << "the pause panel belongs to the scene's own buttons";
    g.controller->ResumeGame();
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(AudioListener::pause);
}

TEST_F(Buttons, PausedGameTimeHoldsTheOutcomeDelay) {
    Play(2);
    g.demo->TaskComplete();
    g.controller->PauseGame();
    // These ten seconds pass at time scale 0, so they add nothing to the delay; it runs out only
    // after the resume.
    Run(10.f);
    EXPECT_FALSE(g.levelComplete->activeSelf()) << "the win delay runs on game time";
    g.controller->ResumeGame();
    Run(options.winDelay);
    EXPECT_TRUE(g.levelComplete->activeSelf());
}

TEST_F(Buttons, NextLevelGoesOnToTheNextLevelThroughItsScene) {
    Play(2);
    g.controller->NextLevel();
    // The session holds level 3 before any scene has changed, and the scene that then loads is
    // "LevelSelection", not "GamePlay".
    EXPECT_EQ(Session().CurrentLevel, 3);
    EXPECT_TRUE(g.loadingScreen->activeSelf());
    t.Step(1, levelkit::kFrame);
    EXPECT_EQ(ActiveScene(), "LevelSelection");
}

TEST_F(Buttons, NextLevelOnTheLastPlayableLevelDoesNothing) {
    Play(6);
    g.demo->TaskComplete();
    Run(options.winDelay + 1.25f);
    ASSERT_TRUE(g.finalComplete->activeSelf());
    g.controller->NextLevel();
    EXPECT_EQ(Session().CurrentLevel, 6);
    EXPECT_FALSE(g.loadingScreen->activeSelf());
    // Two steps give a wrongly requested load time to show up; the count of 1 is the load made by
    // Play().
    t.Step(2, levelkit::kFrame);
    EXPECT_EQ(ActiveScene(), "GamePlay");
    EXPECT_EQ(gameplayLoads, 1);
}

TEST_F(Buttons, RetryReloadsTheSameLevelUnfrozenAndUndecided) {
    Play(4);
    g.demo->GameLoose(0);
    Run(options.looseDelay + 1.25f);
    ASSERT_EQ(Time::timeScale, 0.f);
    g.controller->RetryLevel();
    EXPECT_TRUE(g.loadingScreen->activeSelf());
    t.Step(2, levelkit::kFrame);
    // The active scene has the same name before and after, so this count is what proves a reload.
    EXPECT_EQ(gameplayLoads, 2);
    EXPECT_EQ(ActiveScene(), "GamePlay");
    EXPECT_EQ(g.controller->playingLevel(), 4);
    EXPECT_FALSE(g.controller->decided());
    EXPECT_FALSE(g.levelFailed->activeSelf());
    EXPECT_FALSE(g.loadingScreen->activeSelf());
    EXPECT_FALSE(Session().GameStatus.has_value());
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(AudioListener::pause);
}

TEST_F(Buttons, MainMenuLoadsThePreviousScene) {
    Play(1);
    g.controller->MainMenu();
    EXPECT_TRUE(g.loadingScreen->activeSelf());
    EXPECT_EQ(Session().CurrentLevel, 1);
    t.Step(1, levelkit::kFrame);
    EXPECT_EQ(ActiveScene(), "MainMenu");
}

}  // namespace
