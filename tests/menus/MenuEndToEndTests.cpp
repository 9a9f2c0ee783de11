// The real executable on the game's own content, driven only through the game's buttons: from a
// fresh data directory through consent, splash, main menu, level and robot selection into the
// gameplay scene, and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"
#include "platform/core/Engine.h"
#include "session/SaveData.h"
#include "session/Velk_SaveLoad.h"

namespace {

// Runs the executable headless in a temporary data directory and judges it from outside, by its
// exit code, output and files. Each test writes a script of waits, clicks and dumps, and each dump
// prints one line of JSON. DumpLines() collects these in order and skips every line that doesn't
// start with a brace, so the index of a result is the position of its dump in the script. Adding
// or removing a dump therefore shifts all later indices and the expected count.
std::vector<nlohmann::json> DumpLines(const std::string& out) {
    std::vector<nlohmann::json> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') v.push_back(nlohmann::json::parse(line));
    return v;
}

TEST(MenuEndToEnd, AFreshInstallationReachesTheGameplayThroughTheButtonsAndComesBack) {
    testkit::TempDir data;
    std::string script = data.File("play.txt");
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the process starts.
    std::ofstream(script) << "wait 0.2\n"
                             "click Canvas/ConsentPanel/Accept\n"
                             "wait 0.5\n"
                             "dump\n"                        // 0: the splash
                             "wait 2\n"
                             "dump\n"                        // 1: the main menu
                             "click Canvas/Play\n"
                             "wait 0.3\n"
                             "dump Canvas/LevelsPanel/2\n"   // 2: locked in a new game
                             "click Canvas/LevelsPanel/1\n"
                             "wait 0.5\n"
                             "dump\n"                        // 3: the robot selection
                             "dump Canvas/Buy\n"             // 4: robot 0 is owned
                             "click Canvas/Next\n"
                             "wait 0.1\n"
                             "dump Canvas/Buy\n"             // 5: robot 1 costs coins we lack
                             "click Canvas/Previous\n"
                             "wait 0.1\n"
                             "click Canvas/Play\n"
                             "wait 1\n"
                             "dump\n"                        // 6: the gameplay scene
                             "click Canvas/Controls/Pause\n"
                             "wait 0.1\n"
                             "click Canvas/PauseMenu/MainMenu\n"
                             "wait 0.5\n"
                             "dump\n"                        // 7: back in the main menu
                             "click Canvas/Play\n"
                             "wait 0.3\n"
                             "click Canvas/Back\n"
                             "wait 0.3\n"
                             "dump\n";                       // 8: and back again from the level selection
    auto r = RunIronhorn({"--headless", "--data-dir", data.path(), "--script", script});
    // Checked before the output is read, so that a failed run shows its error text instead of a
    // wrong number of dumps.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto d = DumpLines(r.out);
    // This must stop the test if it fails, since the checks below index up to d[8].
    ASSERT_EQ(d.size(), 9u) << r.out;
    EXPECT_EQ(d[0]["scene"], "SplashScreen");
    EXPECT_EQ(d[1]["scene"], "MainMenu");
    EXPECT_EQ(d[1]["GameManager"]["SeesionOver"], true) << "the menu music started";
    EXPECT_EQ(d[2]["button"]["interactable"], false);
    EXPECT_EQ(d[3]["scene"], "PlayerSelection");
    EXPECT_EQ(d[3]["GameManager"]["CurrentLevel"], 1);
    // The Buy button is hidden for an owned robot. For robot 1 it is shown but can't be pressed,
    // because a new game has no coins.
    EXPECT_EQ(d[4]["active"], false);
    EXPECT_EQ(d[5]["active"], true);
    EXPECT_EQ(d[5]["button"]["interactable"], false);
    EXPECT_EQ(d[6]["scene"], "GamePlay");
    EXPECT_EQ(d[6]["GameManager"]["CurrentLevel"], 1);
    // Next and then Previous lead back to robot 0, so the value must come from the selection
    // screen.
    EXPECT_EQ(d[6]["GameManager"]["CurrentPlayer"], 0) << "the robot chosen, not the session's default 1";
    EXPECT_EQ(d[6]["GameManager"]["inLevel"], true);
    EXPECT_EQ(d[7]["scene"], "MainMenu");
    // The script left the level through its pause menu, so the time scale has to be put back on
    // the way.
    EXPECT_EQ(d[7]["timeScale"], 1.0) << "the pause does not follow the player into the menu";
    EXPECT_EQ(d[7]["GameManager"]["SeesionOver"], true) << "the music starts again after a level";
    EXPECT_EQ(d[7]["GameManager"]["inLevel"], false);
    EXPECT_EQ(d[8]["scene"], "MainMenu");
    // Covers the whole run: an error logged in any of the scenes fails the test even if every dump
    // is right.
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

TEST(MenuEndToEnd, APlayerWithProgressPicksALaterLevelAndBuysTheRobotTheyPlay) {
    testkit::TempDir data;
    {
        // Progress written by the game's own save code: level 3 unlocked, coins for one robot.
        engine::EngineConfig cfg;
        cfg.dataDir = data.path();
        // The save code needs a live engine to know the data directory. The block ends its life,
        // and the record is cleared, before the executable opens the same files.
        engine::Engine e(cfg);
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->Level = 3;
        SaveData::Instance->Coins = 2600;
        ASSERT_TRUE(Velk_SaveLoad::SaveProgress());
        SaveData::Instance.reset();
    }
    // With this setting stored, the script has no consent button to click and simply waits until
    // the main menu is up.
    std::ofstream(data.File("settings.json")) << R"({"LinkTrue": 1})";
    std::string script = data.File("play.txt");
    std::ofstream(script) << "wait 2.6\n"
                             "dump Canvas/CoinPanel/Coins\n"  // 0
                             "click Canvas/Play\n"
                             "wait 0.3\n"
                             "dump Canvas/LevelsPanel/4\n"   // 1: still locked
                             "click Canvas/LevelsPanel/3\n"
                             "wait 0.5\n"
                             "click Canvas/Next\n"
                             "wait 0.1\n"
                             "click Canvas/Buy\n"
                             "wait 0.1\n"
                             "dump Canvas/CoinPanel/Coins\n"  // 2
                             "click Canvas/Play\n"
                             "wait 1\n"
                             "dump\n";                        // 3
    // The process gets the same directory, so it starts from the record and settings written
    // above.
    auto r = RunIronhorn({"--headless", "--data-dir", data.path(), "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto d = DumpLines(r.out);
    ASSERT_EQ(d.size(), 4u) << r.out;
    EXPECT_EQ(d[0]["text"], "2600");
    // With level 3 saved, button 4 is the first one still locked.
    EXPECT_EQ(d[1]["button"]["interactable"], false);
    // The robot costs 2500: 2600 - 2500 leaves 100, shown on the same screen right after the
    // purchase.
    EXPECT_EQ(d[2]["text"], "100");
    EXPECT_EQ(d[3]["scene"], "GamePlay");
    EXPECT_EQ(d[3]["GameManager"]["CurrentLevel"], 3);
    // One Next moves from robot 0 to robot 1, which is bought and then taken into the level.
    EXPECT_EQ(d[3]["GameManager"]["CurrentPlayer"], 1);
    EXPECT_EQ(d[3]["SaveData"]["Robots"], nlohmann::json::parse("[true, true, false, false]"));
    // Read after the process has ended, so the new balance must have reached the disk and not just
    // the screen.
    auto saved = nlohmann::json::parse(std::ifstream(data.File("SavedGame.json")));
    EXPECT_EQ(saved["Coins"], 100);
    // A record written by this test's own engine must pass the executable's check; if it were
    // refused, the progress would be reset.
    EXPECT_EQ(r.err.find("[warning] Save file modification detected"), std::string::npos) << r.err;
}

}  // namespace
