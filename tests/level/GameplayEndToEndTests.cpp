// The real executable on the game's own gameplay scene, driven by scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"

namespace {

// Each dump command adds one JSON object to the lines, in script order, while wait, call and click
// add none. The tests index the lines by counting dumps, so adding a dump to a script shifts the
// indices after it. The save file is written into the given directory, and each test makes its
// own, so no progress carries over.
ScriptRun Script(const testkit::TempDir& data, const std::string& text) { return RunSceneScript(data, text); }

// Level one has two objectives, so the second TaskComplete wins it. The five seconds that follow
// leave time for the delayed completion panel and the freeze.
TEST(GameplayEndToEnd, WinningLevelOnePaysUnlocksLevelTwoAndFreezes) {
    testkit::TempDir data;
    auto r = Script(data,
                    "wait 0.5\n"
                    "dump\n"
                    "call VelkDemo.TaskComplete\n"  // the tutorial
                    "call VelkDemo.TaskComplete\n"  // the first fight
                    "wait 5\n"
                    "dump\n"
                    "dump Canvas/LevelComplete\n"
                    "dump Canvas/LevelComplete/totalRewrd\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    ASSERT_EQ(r.lines.size(), 4u) << r.result.out;
    const auto& before = r.lines[0];
    EXPECT_EQ(before["scene"], "GamePlay");
    EXPECT_EQ(before["timeScale"], 1.0);
    EXPECT_EQ(before["GameManager"]["Objectives"], 2);
    EXPECT_EQ(before["SaveData"]["Level"], 1);

    const auto& after = r.lines[1];
    EXPECT_EQ(after["timeScale"], 0.0);
    EXPECT_EQ(after["SaveData"]["Coins"], 1000);
    EXPECT_EQ(after["SaveData"]["Level"], 2);
    // The reward flags count from 0, so entry 0 belongs to level 1.
    EXPECT_EQ(after["SaveData"]["LevelReward"][0], true);
    EXPECT_EQ(r.lines[2]["active"], true);
    EXPECT_EQ(r.lines[3]["text"], "1000");

    // The dumps show the progress in memory; this reads the file the finished process left behind,
    // which proves that it was also saved.
    auto saved = nlohmann::json::parse(std::ifstream(data.File("SavedGame.json")));
    EXPECT_EQ(saved["Coins"], 1000);
    EXPECT_EQ(saved["Level"], 2);
    EXPECT_EQ(r.result.err.find("[error]"), std::string::npos) << r.result.err;
}

// The argument of GameLoose picks the reason, and 0 gives "You were destroyed". The first four
// dumps are taken under the failure panel, the last two after Retry.
TEST(GameplayEndToEnd, ALossShowsTheFailurePanelWithItsReasonAndRetryStartsAgain) {
    testkit::TempDir data;
    auto r = Script(data,
                    "wait 0.5\n"
                    "call VelkDemo.GameLoose 0\n"
                    "wait 4\n"
                    "dump\n"
                    "dump Canvas/LevelFailed\n"
                    "dump Canvas/LevelFailed/ReasonObject/GameOverText\n"
                    "dump Canvas/LevelFailed/ReasonObject/GameOverLogo\n"
                    "click Canvas/LevelFailed/Retry\n"
                    "wait 0.5\n"
                    "dump\n"
                    "dump Canvas/LevelFailed\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    ASSERT_EQ(r.lines.size(), 6u) << r.result.out;
    EXPECT_EQ(r.lines[0]["timeScale"], 0.0);
    EXPECT_EQ(r.lines[0]["GameManager"]["GameStatus"], "Loose");
    // A loss pays nothing, so the coins are still those of a fresh save.
    EXPECT_EQ(r.lines[0]["SaveData"]["Coins"], 0);
    EXPECT_EQ(r.lines[1]["active"], true);
    EXPECT_EQ(r.lines[2]["active"], true);
    EXPECT_EQ(r.lines[2]["text"], "You were destroyed");
    EXPECT_EQ(r.lines[3]["image"]["sprite"], "sprites/menus/game_over.png");
    // The retry reloads the scene: the same level, running again.
    EXPECT_EQ(r.lines[4]["scene"], "GamePlay");
    EXPECT_EQ(r.lines[4]["timeScale"], 1.0);
    // A JSON null means that no outcome is set. A status surviving the reload would have the new
    // attempt begin as already lost.
    EXPECT_EQ(r.lines[4]["GameManager"]["GameStatus"], nullptr);
    EXPECT_EQ(r.lines[4]["GameManager"]["CurrentLevel"], 1);
    EXPECT_EQ(r.lines[5]["active"], false);
}

// Both halves matter: the panel's visibility and the time scale have to change together, to 0 when
// it opens and back to 1 when it closes.
TEST(GameplayEndToEnd, ThePauseButtonOpensThePausePanelAndResumeClosesIt) {
    testkit::TempDir data;
    auto r = Script(data,
                    "wait 0.5\n"
                    "click Canvas/Controls/Pause\n"
                    "dump\n"
                    "dump Canvas/PauseMenu\n"
                    "click Canvas/PauseMenu/Resume\n"
                    "dump\n"
                    "dump Canvas/PauseMenu\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    ASSERT_EQ(r.lines.size(), 4u) << r.result.out;
    EXPECT_EQ(r.lines[0]["timeScale"], 0.0);
    EXPECT_EQ(r.lines[1]["active"], true);
    EXPECT_EQ(r.lines[2]["timeScale"], 1.0);
    EXPECT_EQ(r.lines[3]["active"], false);
}

TEST(GameplayEndToEnd, EveryScreenButtonOfTheLevelIsBound) {
    testkit::TempDir data;
    auto r = Script(data, "wait 0.5\ntree\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    // A set, because several buttons may call the same method. The count checked below is then 0
    // or 1, however many buttons share it.
    std::set<std::string> bound;
    int levelRoots = 0;
    for (auto& line : r.lines) {
        // Most objects carry no button, and their lines have no such key.
        if (line.contains("button"))
            for (auto& b : line["button"]["onClick"]) bound.insert(b.get<std::string>());
        const std::string path = line["path"];
        // Counts roots only: a path with a slash is a child, and the space after "Level" keeps
        // names like LevelComplete out.
        if (path.rfind("Level ", 0) == 0 && path.find('/') == std::string::npos) ++levelRoots;
    }
    // A method missing from the set means that no button in the scene calls it, so the player
    // could not reach that action on screen.
    for (const char* m : {"Velk_GameController.PauseGame", "Velk_GameController.ResumeGame",
                          "Velk_GameController.RetryLevel", "Velk_GameController.NextLevel",
                          "Velk_GameController.MainMenu", "GamePanel.Show", "GamePanel.Hide"})
        EXPECT_EQ(bound.count(m), 1u) << m;
    EXPECT_EQ(levelRoots, 1) << "only the played level's root is left";
}

}  // namespace
