// The demo bot: the real executable plays from a fresh data folder through the menus into level 1
// and wins it through the game's own controls; the same seed plays the same game; and in-process,
// the bot's work before each frame of a fight allocates nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "DemoDriver.h"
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

// Level `n`'s time in seconds, as the gameplay scene defines it.
int LevelSeconds(int n) {
    auto scene = nlohmann::json::parse(std::ifstream(testkit::RepoContentDir() + "/scenes/GamePlay.json"));
    for (auto& o : scene["objects"])
        for (auto& c : o["components"])
            if (c["type"] == "Velk_GameController") {
                auto& level = c["Levels"][size_t(n - 1)];
                return level["Minutes"].get<int>() * 60 + level["Seconds"].get<int>();
            }
    return 0;
}
int LevelOneSeconds() { return LevelSeconds(1); }

// The game seconds and form changes of a "Demo: level N won after ..." line; nullopt for another line.
struct WonLine {
    double seconds = 0.0;
    int formChanges = 0;
};
std::optional<WonLine> ParseWon(const std::string& line, int level) {
    std::smatch m;
    const std::regex form("\\[info\\] Demo: level " + std::to_string(level) +
                          R"( won after ([0-9.]+) s of game time, .*, ([0-9]+) form changes)");
    if (!std::regex_match(line, m, form)) return std::nullopt;
    return WonLine{std::stod(m[1].str()), std::stoi(m[2].str())};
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

// Level 1 from a fresh data folder, then, started again on the same folder, level 2: the car race,
// which the bot can only win in the car, in time, through the game's own controls.
struct TwoLevels {
    DemoRun first, second;
};
TwoLevels PlayLevelsOneAndTwo(const testkit::TempDir& data, const std::string& seed) {
    TwoLevels r;
    r.first = PlayDemo(data, seed);
    r.second = PlayDemo(data, seed);
    return r;
}

TEST(DemoBot, ThenWinsLevelTwoTheCarRaceInTheCarWithinItsTimeAndIsPaidAndUnlocksLevelThree) {
    testkit::TempDir data;
    TwoLevels r = PlayLevelsOneAndTwo(data, "1");
    ASSERT_EQ(r.first.result.exitCode, 0) << r.first.result.err;
    ASSERT_EQ(r.first.botLines.size(), 2u) << r.first.result.err;
    ASSERT_TRUE(ParseWon(r.first.botLines[1], 1)) << r.first.botLines[1];
    const int coinsAfterOne = nlohmann::json::parse(r.first.save)["Coins"];

    ASSERT_EQ(r.second.result.exitCode, 0) << r.second.result.err;
    ASSERT_EQ(r.second.botLines.size(), 2u) << r.second.result.err;
    EXPECT_EQ(r.second.botLines[0], "[info] Demo: playing level 2") << "the highest unlocked level";
    auto won = ParseWon(r.second.botLines[1], 2);
    ASSERT_TRUE(won) << r.second.botLines[1];
    const int limit = LevelSeconds(2);
    ASSERT_GT(limit, 0);
    EXPECT_LT(won->seconds, double(limit));
    EXPECT_GE(won->formChanges, 1) << "into the car";
    EXPECT_EQ(r.second.state["GameManager"]["CurrentLevel"], 2);
    EXPECT_EQ(r.second.state["GameManager"]["Objectives"], 0);
    EXPECT_EQ(r.second.state["GameManager"]["GameStatus"], nullptr) << "not lost on the way";

    auto saved = nlohmann::json::parse(r.second.save);
    EXPECT_EQ(saved["Level"], 3) << "level 3 is unlocked";
    EXPECT_EQ(saved["LevelReward"][0], true);
    EXPECT_EQ(saved["LevelReward"][1], true);
    EXPECT_EQ(saved["Coins"], coinsAfterOne + 1000 + 50 * r.second.state["GameManager"]["coinsCount"].get<int>());
    EXPECT_EQ(r.second.result.err.find("[error]"), std::string::npos) << r.second.result.err;
}

TEST(DemoBot, AFixedSeedPlaysTheSameCarRaceTwice) {
    testkit::TempDir first, second;
    TwoLevels a = PlayLevelsOneAndTwo(first, "3");
    TwoLevels b = PlayLevelsOneAndTwo(second, "3");
    ASSERT_EQ(a.second.result.exitCode, 0) << a.second.result.err;
    ASSERT_EQ(b.second.result.exitCode, 0) << b.second.result.err;
    ASSERT_FALSE(a.second.botLines.empty());
    EXPECT_EQ(a.first.botLines, b.first.botLines);
    EXPECT_EQ(a.second.botLines, b.second.botLines) << "the same race after the same game time";
    EXPECT_EQ(a.second.state["GameManager"], b.second.state["GameManager"]);
    EXPECT_EQ(a.second.save, b.second.save);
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

// The game's own session set up for a level run in this process, before the engine is made.
struct FreshSession {
    FreshSession() {
        app::RegisterAllTypes();
        GameManager::ResetForTests();
        engine::Time::timeScale = 1.f;
        engine::Random::InitState(1);
    }
};

// The gameplay scene in this process on `level`, stepped at 60 frames a second; `tick` runs before
// each frame, and its heap allocations are counted when asked.
struct InProcessLevel : FreshSession {
    explicit InProcessLevel(int level) {
        t.engine().scenes().SetBuildList({"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
        GameManager::Instance().CurrentLevel = level;
        loaded = t.engine().scenes().LoadNow("GamePlay");
    }
    ~InProcessLevel() { engine::Time::timeScale = 1.f; }
    template <class Tick>
    void Play(float seconds, bool counted, Tick tick) {
        for (int frame = 0; frame < int(seconds * 60.f); ++frame) {
            if (counted) g_counter.Resume();
            tick();
            if (counted) g_counter.Pause();
            t.Step(1);
        }
    }
    testkit::TestEngine t;
    testkit::LogCapture log;
    bool loaded = false;
};

TEST(DemoBot, ItsWorkBeforeEachFrameOfAFightAllocatesNothing) {
    InProcessLevel level(1);
    ASSERT_TRUE(level.loaded);
    app::DemoFighter bot;
    auto tick = [&] { bot.Tick(engine::Time::time); };
    // Warm-up: the kept lists and the path grow to their size, aim mode is tried once.
    level.Play(15.f, false, tick);
    g_counter.Reset();
    level.Play(30.f, true, tick);
    EXPECT_GT(bot.shotsFired() + bot.punchesStarted(), 0) << "the bot fought in the counted time";
    EXPECT_EQ(g_counter.count(), 0);
}

TEST(DemoBot, ItsDrivingBeforeEachFrameOfTheCarRaceAllocatesNothing) {
    InProcessLevel level(2);
    ASSERT_TRUE(level.loaded);
    app::DemoFighter fighter;
    app::DemoDriver driver;
    auto tick = [&] {
        if (!driver.Tick(fighter, engine::Time::time)) fighter.Tick(engine::Time::time);
    };
    // Warm-up: into the car and off; the path's storage is kept from the start.
    level.Play(4.f, false, tick);
    const int open = GameManager::Instance().Objectives;
    g_counter.Reset();
    level.Play(20.f, true, tick);
    EXPECT_GE(driver.formSwitches(), 1) << "it took the car";
    EXPECT_LT(GameManager::Instance().Objectives, open) << "and reached a finish point in the counted time";
    EXPECT_EQ(g_counter.count(), 0);
}

}  // namespace
