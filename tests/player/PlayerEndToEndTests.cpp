// The real executable on the game's own gameplay scene: W held for two seconds moves the robot by
// the distance its locomotion clips cover, releasing W stops it, Space jumps and lands.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"

namespace {

std::vector<nlohmann::json> DumpLines(const testkit::TempDir& data, const std::string& text, ProcessResult& r) {
    ScriptRun run = RunSceneScript(data, text);
    r = run.result;
    return run.lines;
}

double Z(const nlohmann::json& dump) { return dump["position"][2].get<double>(); }
double Y(const nlohmann::json& dump) { return dump["position"][1].get<double>(); }

TEST(PlayerEndToEnd, HoldingWRunsForwardReleasingStopsAndSpaceJumpsAndLands) {
    testkit::TempDir data;
    ProcessResult r;
    // The jump comes first, before the first wave is near enough to shoot.
    auto lines = DumpLines(data,
                           "wait 0.5\n"
                           "dump Player\n"
                           "key Space down\n"
                           "wait 0.1\n"
                           "key Space up\n"
                           "wait 0.3\n"
                           "dump Player\n"
                           "wait 1.6\n"
                           "dump Player\n"
                           "key W down\n"
                           "wait 2\n"
                           "dump Player\n"
                           "key W up\n"
                           "wait 1\n"
                           "dump Player\n"
                           "wait 1\n"
                           "dump Player\n",
                           r);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0]["animator"]["state"], "Base Layer.Grounded");
    // Space: off the ground and airborne, then back on the ground.
    EXPECT_GT(Y(lines[1]), 1.0);
    EXPECT_EQ(lines[1]["animator"]["state"].get<std::string>().rfind("Base Layer.Airborne", 0), 0u);
    EXPECT_NEAR(Y(lines[2]), 0.0, 0.05);
    EXPECT_EQ(lines[2]["animator"]["state"], "Base Layer.Grounded");
    // Full stick is a run: 4.6 m/s of root motion once "Forward" has settled (0.1 s damping),
    // that is 2 s x 4.6 m/s less the time to speed up.
    double ran = Z(lines[3]) - Z(lines[2]);
    EXPECT_GT(ran, 8.0);
    EXPECT_LT(ran, 9.2);
    EXPECT_NEAR(lines[3]["position"][0].get<double>(), lines[2]["position"][0].get<double>(), 0.05);  // straight on
    // Released: it slows within the second and then stands still.
    EXPECT_LT(Z(lines[4]) - Z(lines[3]), 1.0);
    EXPECT_NEAR(Z(lines[5]), Z(lines[4]), 0.02);
    EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

}  // namespace
