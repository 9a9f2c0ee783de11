// The gameplay scenarios of `ironhorn --benchmark`: each prints one JSON line with the frame
// figures, the engine's phases and the subsystems, measured in a level that has started. Run for a
// moment only; the figures themselves are not judged here (speed is measured by scripts/bench).
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "Benchmarks.h"
#include "ProcessRun.h"
#include "RegisterTypes.h"
#include "TestKit.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "session/GameManager.h"

namespace {

nlohmann::json RunScenario(const std::string& name) {
    testkit::TempDir data;
    auto r = RunIronhorn({"--benchmark", name, "--seconds", "0.3", "--data-dir", data.path()});
    EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.err;
    // Exactly one line on standard output, and it is JSON.
    std::istringstream lines(r.out);
    std::string line, last;
    int count = 0;
    while (std::getline(lines, line))
        if (!line.empty()) ++count, last = line;
    EXPECT_EQ(count, 1) << r.out;
    auto j = nlohmann::json::parse(last, nullptr, /*allow_exceptions=*/false);
    EXPECT_FALSE(j.is_discarded()) << last;
    return j;
}

void ExpectFigures(const nlohmann::json& f, const std::string& what) {
    ASSERT_TRUE(f.is_object()) << what;
    for (const char* k : {"median_us", "p99_us"}) {
        ASSERT_TRUE(f.contains(k) && f[k].is_number()) << what << " " << k;
        EXPECT_GE(f[k].get<double>(), 0.0) << what << " " << k;
    }
    EXPECT_LE(f["median_us"].get<double>(), f["p99_us"].get<double>()) << what;
}

class GameplayBenchmark : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(GameplayBenchmark, PrintsPhasesAndSubsystemsOfALevelInPlay) {
    const auto [name, placed] = GetParam();
    nlohmann::json j = RunScenario(name);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["benchmark"], name);
    ASSERT_TRUE(j["frames"].is_number_integer());
    const int frames = j["frames"].get<int>();
    EXPECT_GT(frames, 0);
    ExpectFigures(j, "frame");

    // The engine's frame phases, as before.
    for (const char* p : {"input", "start", "fixed", "update", "sequences", "animation", "late", "render", "end"})
        ExpectFigures(j["phases"][p], std::string("phase ") + p);

    // The subsystems: non-negative, and on average no more than the frame between them.
    double meanSum = 0;
    for (const char* s : {"physics", "navigation", "animation", "scripts", "ui"}) {
        const auto& f = j["subsystems"][s];
        ExpectFigures(f, std::string("subsystem ") + s);
        ASSERT_TRUE(f.contains("mean_us")) << s;
        EXPECT_GE(f["mean_us"].get<double>(), 0.0) << s;
        meanSum += f["mean_us"].get<double>();
    }
    ASSERT_TRUE(j["mean_us"].is_number());
    EXPECT_LE(meanSum, j["mean_us"].get<double>());
    // A level in play spends time in its scripts, physics and crowd every frame.
    EXPECT_GT(j["subsystems"]["scripts"]["median_us"].get<double>(), 0.0);
    EXPECT_GT(j["subsystems"]["physics"]["median_us"].get<double>(), 0.0);
    if (placed > 0) {
        EXPECT_GT(j["subsystems"]["navigation"]["median_us"].get<double>(), 0.0);
    }

    // Level 1 of the gameplay scene, started as the level selection starts it, for every
    // measured frame, with its wave spawner and street traffic and the placed enemies.
    EXPECT_EQ(j["scene"], "GamePlay");
    EXPECT_EQ(j["level"], 1);
    EXPECT_EQ(j["seed"], 1);
    EXPECT_EQ(j["in_level"], true);
    EXPECT_EQ(j["frames_in_level"], frames);
    // ... and still in play at the end: a robot shot down would leave the frames measuring a lost
    // level's panel over a paused game.
    EXPECT_EQ(j["level_lost"], false);
    EXPECT_EQ(j["time_scale"], 1.0);
    EXPECT_GE(j["wave_spawners"].get<int>(), 1);
    EXPECT_GE(j["traffic"].get<int>(), 1);
    EXPECT_GE(j["enemies"].get<int>(), placed * 9 / 10) << "most placed enemies still fight after the run";
    EXPECT_GT(j["peak_rss_mb"].get<double>(), 0.0);
    EXPECT_GT(j["setup_ms"].get<double>(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, GameplayBenchmark,
                         ::testing::Values(std::pair<const char*, int>{"gameplay", 0},
                                           std::pair<const char*, int>{"gameplay-20", 20},
                                           std::pair<const char*, int>{"gameplay-200", 200}),
                         [](const auto& info) {
                             std::string n = info.param.first;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

// Each scenario built in this process and played for a minute and a half of game time at 60 frames
// a second (a run of scripts/bench plays far longer): the level's waves have long reached the robot
// and shot at it, and the level is still being played, not lost and paused behind its panel.
class ScenarioInPlay : public ::testing::TestWithParam<const char*> {};

TEST_P(ScenarioInPlay, IsStillBeingPlayedAfterTheWavesHaveShotAtTheRobotForLong) {
    app::RegisterAllTypes();
    GameManager::ResetForTests();
    engine::Random::InitState(1);
    testkit::TestEngine t;
    testkit::LogCapture log;
    ASSERT_TRUE(app::SetUpBenchmark(t.engine(), GetParam()));
    t.RunFor(90.f);
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value()) << "the robot was shot down";
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_TRUE(GameManager::Instance().inLevel);
    engine::Time::timeScale = 1.f;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioInPlay, ::testing::Values("gameplay", "gameplay-20"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
