// The demo bot: the real executable plays from a fresh data folder through the menus into level 1
// and wins it through the game's own controls; the same seed plays the same game; and in-process,
// the bot's work before each frame of a fight allocates nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "DemoFighter.h"
#include "ProcessRun.h"
#include "RegisterTypes.h"
#include "TestKit.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "session/GameManager.h"

namespace {

testkit::AllocationCounter g_counter(/*start=*/false);

struct DemoRun {
    ProcessResult result;
    std::vector<std::string> botLines;  // the bot's own log lines, in order
    nlohmann::json state;               // the --dump line at the end
    std::string save;                   // SavedGame.json as written
    std::vector<std::string> frames;    // the --trace lines: one state hash per frame
};

DemoRun PlayDemo(const testkit::TempDir& data, const std::string& seed) {
    DemoRun r;
    r.result = RunIronhorn(
        {"--headless", "--demo", "--seed", seed, "--data-dir", data.path(), "--dump", "--trace", data.File("trace.txt")});
    std::istringstream err(r.result.err);
    for (std::string line; std::getline(err, line);)
        if (line.rfind("[info] Demo: ", 0) == 0) r.botLines.push_back(line);
    std::istringstream out(r.result.out);
    for (std::string line; std::getline(out, line);)
        if (!line.empty() && line[0] == '{') r.state = nlohmann::json::parse(line);
    std::ifstream in(data.File("SavedGame.json"));
    std::stringstream ss;
    ss << in.rdbuf();
    r.save = ss.str();
    std::ifstream trace(data.File("trace.txt"));
    for (std::string line; std::getline(trace, line);) r.frames.push_back(line);
    return r;
}

// The first frame where two traces part, as "frame N: A | B"; empty when they agree throughout.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(ended)", y = i < b.size() ? b[i] : "(ended)";
        if (x != y) return "frame " + std::to_string(i + 1) + ": " + x + " | " + y;
    }
    return {};
}

// Level 1's time in seconds, as the gameplay scene defines it.
int LevelOneSeconds() {
    auto scene = nlohmann::json::parse(std::ifstream(testkit::RepoContentDir() + "/scenes/GamePlay.json"));
    for (auto& o : scene["objects"])
        for (auto& c : o["components"])
            if (c["type"] == "Velk_GameController") {
                auto& level = c["Levels"][0];
                return level["Minutes"].get<int>() * 60 + level["Seconds"].get<int>();
            }
    return 0;
}

TEST(DemoBot, WinsLevelOneFromAFreshDataFolderWithinItsTimeAndIsPaidAndUnlocksLevelTwo) {
    testkit::TempDir data;
    DemoRun r = PlayDemo(data, "1");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    ASSERT_EQ(r.botLines.size(), 2u) << r.result.err;
    EXPECT_EQ(r.botLines[0], "[info] Demo: playing level 1");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.botLines[1], m, std::regex(R"(\[info\] Demo: level 1 won after ([0-9.]+) s of game time, .*)")))
        << r.botLines[1];
    const int limit = LevelOneSeconds();
    ASSERT_GT(limit, 0);
    EXPECT_LT(std::stod(m[1].str()), double(limit));

    // Through the menus: the consent was given, robot 0 plays level 1.
    EXPECT_EQ(r.state["scene"], "GamePlay");
    EXPECT_EQ(r.state["GameManager"]["CurrentLevel"], 1);
    EXPECT_EQ(r.state["GameManager"]["CurrentPlayer"], 0);
    EXPECT_EQ(r.state["GameManager"]["Objectives"], 0);

    auto saved = nlohmann::json::parse(r.save);
    EXPECT_EQ(saved["Level"], 2) << "level 2 is unlocked";
    EXPECT_EQ(saved["LevelReward"][0], true);
    // The first completion pays 1000, and 50 for every coin picked up on the way.
    EXPECT_EQ(saved["Coins"], 1000 + 50 * r.state["GameManager"]["coinsCount"].get<int>());
    EXPECT_EQ(r.result.err.find("[error]"), std::string::npos) << r.result.err;
}

TEST(DemoBot, AFixedSeedPlaysTheSameGameTwice) {
    testkit::TempDir first, second;
    DemoRun a = PlayDemo(first, "1");
    DemoRun b = PlayDemo(second, "1");
    ASSERT_EQ(a.result.exitCode, 0) << a.result.err;
    ASSERT_EQ(b.result.exitCode, 0) << b.result.err;
    ASSERT_FALSE(a.botLines.empty());
    EXPECT_EQ(a.botLines, b.botLines) << "the same outcome after the same game time, shots, punches and jumps";
    EXPECT_EQ(a.state["GameManager"], b.state["GameManager"]);
    EXPECT_EQ(a.save, b.save);
    // Not only the same outcome: every frame of the two runs holds the same world.
    ASSERT_GT(a.frames.size(), 1000u);
    EXPECT_EQ(FirstDifference(a.frames, b.frames), "");
}

TEST(DemoBot, ItsWorkBeforeEachFrameOfAFightAllocatesNothing) {
    app::RegisterAllTypes();
    GameManager::ResetForTests();
    engine::Time::timeScale = 1.f;
    engine::Random::InitState(1);
    testkit::TestEngine t;
    testkit::LogCapture log;
    t.engine().scenes().SetBuildList({"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
    ASSERT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
    app::DemoFighter bot;
    auto play = [&](float seconds, bool counted) {
        for (int frame = 0; frame < int(seconds * 60.f); ++frame) {
            if (counted) g_counter.Resume();
            bot.Tick(engine::Time::time);
            if (counted) g_counter.Pause();
            t.Step(1);
        }
    };
    // Warm-up: the kept lists and the path grow to their size, aim mode is tried once.
    play(15.f, false);
    g_counter.Reset();
    play(30.f, true);
    EXPECT_GT(bot.shotsFired() + bot.punchesStarted(), 0) << "the bot fought in the counted time";
    EXPECT_EQ(g_counter.count(), 0);
    engine::Time::timeScale = 1.f;
}

}  // namespace
