// The real executable on the game's own gameplay scene: the switch buttons, driving the car with W,
// the dino walking, and the player's death reported as a lost level.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"

namespace {

ScriptRun Script(const testkit::TempDir& data, const std::string& text) { return RunSceneScript(data, text); }

// Index 2 of the dumped position is z, the axis both forward-motion tests measure along.
float Z(const nlohmann::json& dump) { return dump["position"][2].get<float>(); }

// The same button switches both ways: the first click turns the robot into the car, the second
// turns it back. Each wait of 2.3 s lets the switch finish before anything is dumped or driven.
TEST(FormsEndToEnd, CarButtonThenWDrivesTheCarForwardAndTheRobotComesBackWhereTheCarStopped) {
    testkit::TempDir data;
    auto r = Script(data,
                    "wait 0.5\n"
                    "dump Player\n"
                    "click TransformCar\n"
                    "wait 2.3\n"
                    "dump Car\n"
                    "key W down\n"
                    "wait 3\n"
                    "key W up\n"
                    "dump Car\n"
                    "click TransformCar\n"
                    "wait 2.3\n"
                    "dump Player\n"
                    "dump Car\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    // Each dump command yields one line, in script order. The assertion stops the test before a
    // short result can be indexed out of range.
    ASSERT_EQ(r.lines.size(), 5u) << r.result.out;
    const auto &robot = r.lines[0], &parked = r.lines[1], &driven = r.lines[2], &back = r.lines[3];
    EXPECT_EQ(parked["active"], true);
    EXPECT_NEAR(Z(parked), Z(robot), 0.2f) << "the car appears where the robot stood";
    EXPECT_GT(Z(driven) - Z(parked), 10.f) << "three seconds of W drive it well forward";
    EXPECT_EQ(back["active"], true);
    EXPECT_EQ(r.lines[4]["active"], false);
    // The car is dumped right after W is released and the switch comes next, so the margin of 3
    // leaves room for it to roll on. The 0.2 margin above is tight because the robot was standing
    // still.
    EXPECT_NEAR(Z(back), Z(driven), 3.f) << "the robot stands up where the car was";
    EXPECT_EQ(r.result.err.find("[error]"), std::string::npos) << r.result.err;
}

// The virtual axis keeps its value until it is set again, so the script returns it to 0 before the
// second dump. Without that the dino would still be walking when the button is clicked.
TEST(FormsEndToEnd, DinoButtonThenForwardWalksTheBeastAndBackToTheRobot) {
    testkit::TempDir data;
    auto r = Script(data,
                    "wait 0.5\n"
                    "click TransformDino\n"
                    "wait 2.3\n"
                    "dump Dino\n"
                    "axis Virtual Vertical 1\n"
                    "wait 2\n"
                    "axis Virtual Vertical 0\n"
                    "dump Dino\n"
                    "click TransformDino\n"
                    "wait 2.3\n"
                    "dump Player\n"
                    "dump Dino\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    ASSERT_EQ(r.lines.size(), 4u) << r.result.out;
    EXPECT_EQ(r.lines[0]["active"], true);
    EXPECT_GT(Z(r.lines[1]) - Z(r.lines[0]), 2.f) << "the walk's root motion carries it forward";
    EXPECT_EQ(r.lines[2]["active"], true);
    EXPECT_EQ(r.lines[3]["active"], false);
    EXPECT_EQ(r.result.err.find("[error]"), std::string::npos) << r.result.err;
}

// The two panel dumps bracket the delay: at about 1 s after the fatal hit the panel must still be
// hidden, and at about 3 s it must be up. The last dump names no object and returns the overall
// state, from which the session status is read.
TEST(FormsEndToEnd, DamageBeyondTheRobotsHealthShowsTheFailurePanelAfterTheLossDelay) {
    testkit::TempDir data;
    auto r = Script(data,
                    "wait 0.5\n"
                    "call Player HealthManager.ApplyDamage 150\n"
                    "wait 1\n"
                    "dump Canvas/LevelFailed\n"
                    "wait 2\n"
                    "dump Canvas/LevelFailed\n"
                    "dump\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    ASSERT_EQ(r.lines.size(), 3u) << r.result.out;
    EXPECT_EQ(r.lines[0]["active"], false) << "not before the loss delay";
    EXPECT_EQ(r.lines[1]["active"], true);
    EXPECT_EQ(r.lines[2]["GameManager"]["GameStatus"], "Loose");
}

}  // namespace

namespace {

// No wait stands between the damage and the click, because the flash closes by itself after a
// short moment and the tap must land while it is up. The second hit raises the flash again for the
// second tap, so both entering and leaving aim mode are tried under it.
TEST(FormsEndToEnd, TheControlsStillTakeTapsWhileTheDamageFlashShows) {
    testkit::TempDir data;
    auto r = Script(data,
                    "wait 0.5\n"
                    "call Player HealthManager.ApplyDamage 5\n"
                    "dump DamageFlash\n"
                    "click Canvas/Controls/PlayerControls/FireModeButton\n"
                    "dump Canvas/Controls/PlayerControls/CrossHair\n"
                    "call Player HealthManager.ApplyDamage 5\n"
                    "click Canvas/Controls/PlayerControls/FireModeButton\n"
                    "dump Canvas/Controls/PlayerControls/CrossHair\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    ASSERT_EQ(r.lines.size(), 3u) << r.result.out;
    EXPECT_EQ(r.lines[0]["active"], true) << "the flash is up when the aim button is tapped";
    EXPECT_EQ(r.lines[1]["active"], true) << "the tap reached the aim button: aim mode shows the crosshair";
    EXPECT_EQ(r.lines[2]["active"], false) << "and under the next flash the second tap leaves aim mode";
    EXPECT_EQ(r.result.err.find("covered"), std::string::npos) << r.result.err;
}

}  // namespace
