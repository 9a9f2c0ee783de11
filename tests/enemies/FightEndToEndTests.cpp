// The real executable on the gameplay scene, driven by a script: the first wave appears on the
// nav-mesh far from the robot, comes and shoots it; enemies killed through "ReceiveDamage" raise the
// score line until the level's score task is done.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"

namespace {

using nlohmann::json;

// Position of a dumped object, on the ground plane (heights differ between a robot and a car).
float GroundDistance(const json& a, const json& b) {
    const float dx = a["position"][0].get<float>() - b["position"][0].get<float>();
    const float dz = a["position"][2].get<float>() - b["position"][2].get<float>();
    return std::sqrt(dx * dx + dz * dz);
}

const json* Component(const json& dumped, const std::string& type) {
    for (const auto& c : dumped["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// "Score: 140/500" -> {140, 500}; {-1, -1} when the line has another form.
std::pair<int, int> ParseScore(const std::string& line) {
    std::smatch m;
    static const std::regex form(R"(Score: (-?\d+)/(\d+))");
    if (!std::regex_match(line, m, form)) return {-1, -1};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

struct KillBlock {
    int callLine = 0;  // script line of the kill
};

TEST(FightEndToEnd, TheFirstWaveComesAndShootsAndKillsCountUpToTheScoreTask) {
    // The robot stands still at its level-1 spawn point throughout.
    std::vector<std::string> script = {
        "wait 0.05",               // the first enemy is made as the spawner starts, in the first frame
        "dump \"Wave Enemy 1\"",   // 0
        "dump Player",             // 1
        "wait 6.05",               // the second one 6 s of game time later
        "dump \"Wave Enemy 2\"",   // 2
        "wait 2",
        "dump \"Wave Enemy 1\"",   // 3
        "dump \"Wave Enemy 2\"",   // 4
        "dump Player",             // 5
        "dump Canvas/ScoreText",   // 6
        "dump",                    // 7
    };
    // Kills, each followed by the score line and the session state. Enemy k exists when it is killed:
    // the first two stand already; a wave releases one enemy every 6 s and the next wave comes 6 s
    // after its last kill, so killing every 6.5 s never runs ahead of them. A level's target takes at
    // most 25 kills (500 points at 20 a robot). A health pack at the robot's feet after every kill
    // keeps it standing while the later waves shoot at it.
    const int kKills = 25;
    std::vector<KillBlock> kills;
    for (int k = 1; k <= kKills; ++k) {
        if (k >= 3) script.push_back("wait 6.5");
        script.push_back("call \"Wave Enemy " + std::to_string(k) + "\" EnemyHealthManager.ReceiveDamage 1000");
        kills.push_back({int(script.size())});
        script.push_back("dump Canvas/ScoreText");
        script.push_back("dump");
        script.push_back("spawn templates/player-forms/HealthPack.json 0 0 2 \"Pack " + std::to_string(k) + "\"");
    }
    std::string text;
    for (const auto& l : script) text += l + "\n";

    testkit::TempDir data;
    ScriptRun r = RunSceneScript(data, text);
    ASSERT_EQ(r.lines.size(), 8u + 2u * kKills) << r.result.out << r.result.err;

    // --- the first wave: on the mesh at least 70 units away, then closer, and shooting
    const json& robot = r.lines[1];
    ASSERT_EQ(robot["path"], "Player");
    ASSERT_LT(std::hypot(robot["position"][0].get<float>(), robot["position"][2].get<float>() - 2.f), 0.5f)
        << "the robot stands at its spawn point (0, 0, 2), where the health packs go";
    const json* robotHealth = Component(robot, "HealthManager");
    ASSERT_NE(robotHealth, nullptr);
    const float fullHealth = (*robotHealth)["playerHealth"];
    // Each dumped within 0.1 s of its making: at a chase speed of 13 units a second it has come at
    // most 1.3 units closer than where it was placed.
    const float kMoved = 13.f * 0.1f;
    for (int i : {0, 2}) {
        const json& e = r.lines[size_t(i)];
        SCOPED_TRACE(e["path"].get<std::string>());
        EXPECT_TRUE(e["navMeshAgent"]["isOnNavMesh"].get<bool>()) << "it stands on the nav-mesh";
        EXPECT_GE(GroundDistance(e, robot), 70.f - kMoved);
    }
    const json& robotLater = r.lines[5];
    EXPECT_LT(GroundDistance(r.lines[3], robotLater), GroundDistance(r.lines[0], robot) - 20.f) << "the first comes";
    EXPECT_LT(GroundDistance(r.lines[4], robotLater), GroundDistance(r.lines[2], robot) - 10.f) << "the second too";
    const float healthShot = (*Component(robotLater, "HealthManager"))["playerHealth"];
    EXPECT_LT(healthShot, fullHealth) << "and they shoot: the robot's health falls";
    EXPECT_GT(healthShot, 0.f);

    // --- the kills
    const auto [startScore, target] = ParseScore(r.lines[6]["text"].get<std::string>());
    ASSERT_EQ(startScore, 0) << r.lines[6]["text"];
    ASSERT_GT(target, 0);
    const int objectives = r.lines[7]["GameManager"]["Objectives"];
    ASSERT_GE(objectives, 1);
    int done = -1;  // the kill that completed the score task
    int last = startScore;
    for (int k = 0; k < kKills && done < 0; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        const json& line = r.lines[8 + 2 * size_t(k)];
        const json& state = r.lines[9 + 2 * size_t(k)];
        const auto [score, of] = ParseScore(line["text"].get<std::string>());
        EXPECT_EQ(of, target);
        EXPECT_EQ(state["GameManager"]["GameStatus"], nullptr) << "the robot still stands";
        if (state["GameManager"]["Objectives"].get<int>() < objectives) {
            done = k;
            EXPECT_GE(score, target) << "the line shows the score that reached the target";
            EXPECT_EQ(state["GameManager"]["currentScore"], 0) << "and the session score starts again";
            break;
        }
        EXPECT_GT(score, last) << "each kill raises the score line";
        EXPECT_LT(score, target) << "below the target the task stays open";
        EXPECT_EQ(state["GameManager"]["currentScore"], score);
        last = score;
    }
    ASSERT_GE(done, 1) << "the score task is completed, after more than one kill";

    // The only failed lines are kills after the level was won, when no enemy of that number came.
    std::set<int> allowed;
    for (int k = done + 1; k < kKills; ++k) allowed.insert(kills[size_t(k)].callLine);
    static const std::regex failed(R"(\[error\] script line (\d+): (.*))");
    int failures = 0;
    for (auto it = std::sregex_iterator(r.result.err.begin(), r.result.err.end(), failed); it != std::sregex_iterator();
         ++it) {
        ++failures;
        const int lineNo = std::stoi((*it)[1]);
        EXPECT_EQ(allowed.count(lineNo), 1u) << (*it)[0];
        EXPECT_EQ((*it)[2].str().rfind("call: no object \"Wave Enemy ", 0), 0u) << (*it)[0];
    }
    EXPECT_EQ(r.result.exitCode, failures > 0 ? 2 : 0) << r.result.err;
}

}  // namespace
