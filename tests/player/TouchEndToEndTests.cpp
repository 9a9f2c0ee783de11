// The real executable on the gameplay scene, played with several fingers at once through the
// script's `touch` lines: the joystick, the look pad and the fire button held together.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"

namespace {

// Screen pixels at the headless 1920 x 1080: the joystick's centre (bottom left), a point of the aim
// mode's look pad (right half), the fire and punch buttons' centre (bottom right).
const char* kStick = "200 200";
// Straight above the centre by 130 pixels; Y counts upwards from the bottom of the screen.
const char* kStickForward = "200 330";
// Just right of the middle at 960, and well above the buttons, so the finger lands on the pad
// alone.
const char* kPad = "1000 600";
const char* kButton = "1690 230";

// The angles are dumped in X, Y, Z order, so index 1 is the heading.
float Yaw(const nlohmann::json& dump) { return dump["localEulerAngles"][1].get<float>(); }
// Distance over the ground only: a change of height does not count as walking.
float Travel(const nlohmann::json& a, const nlohmann::json& b) {
    float dx = b["position"][0].get<float>() - a["position"][0].get<float>();
    float dz = b["position"][2].get<float>() - a["position"][2].get<float>();
    return std::hypot(dx, dz);
}
// The gun's sound is the player's first audio source. The result refers into the dump, which must
// outlive it.
const nlohmann::json& Gun(const nlohmann::json& playerDump) { return playerDump["audio"][0]; }

// Builds a script that dumps the player three times: before the touches, while they are held, and
// after they are lifted. Each finger keeps its own number, 1 to 3, whether or not the others take
// part.
std::string ThreeFingers(bool stick, bool pad, bool fire) {
    // Aim mode is entered before the first dump, so its own changes are not measured as the
    // fingers' work.
    std::string s = "wait 1\nclick FireModeButton\nwait 0.2\ndump Player\n";
    if (stick) s += std::string("touch down 1 ") + kStick + "\n";
    if (pad) s += std::string("touch down 2 ") + kPad + "\n";
    if (fire) s += std::string("touch down 3 ") + kButton + "\n";
    s += "wait 0.05\n";
    if (stick) s += std::string("touch move 1 ") + kStickForward + "\n";
    // Two moves of 150 pixels, 300 in all, ending at 1300, still on the right half.
    if (pad) s += "touch move 2 1150 600\ntouch move 2 1300 600\n";
    s += "wait 0.5\ndump Player\n";
    if (stick) s += "touch up 1\n";
    if (pad) s += "touch up 2\n";
    if (fire) s += "touch up 3\n";
    s += "wait 0.3\ndump Player\n";
    return s;
}

TEST(TouchEndToEnd, InAimModeTheRobotWalksTurnsAndFiresWithThreeFingersDownAtOnce) {
    testkit::TempDir data;
    auto r = RunSceneScript(data, ThreeFingers(true, true, true));
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    // One line for each dump; checked before the lines are indexed.
    ASSERT_EQ(r.lines.size(), 3u) << r.result.out;
    const auto &before = r.lines[0], &held = r.lines[1], &after = r.lines[2];
    EXPECT_GT(Travel(before, held), 0.08f) << "the joystick finger walks the robot";
    // remainder folds the difference into -180 to 180: from 350 to 10 degrees is a turn of 20, not
    // 340.
    EXPECT_GT(std::fabs(std::remainder(Yaw(held) - Yaw(before), 360.f)), 45.f) << "the look finger turns it";
    EXPECT_EQ(Gun(held)["clip"], "sounds/gunfire_loop.wav");
    EXPECT_EQ(Gun(held)["clipPlaying"], true) << "the fire finger shoots";
    EXPECT_EQ(Gun(after)["clipPlaying"], false) << "lifting the fire finger stops the gun";
    EXPECT_LT(Travel(held, after), 0.05f) << "lifting the joystick finger stops the walk";
    EXPECT_EQ(r.result.err.find("[error]"), std::string::npos) << r.result.err;
}

// Each measure is compared with the finger's flag, so a row checks both that its finger works and
// that the other two effects are absent. With the look pad alone the robot must turn, yet neither
// walk nor fire.
TEST(TouchEndToEnd, EachFingerAloneDoesOnlyItsOwnPart) {
    struct Case {
        bool stick, pad, fire;
    } cases[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.stick << " pad " << c.pad << " fire " << c.fire);
        // A new folder for every case, so that no saved data carries over.
        testkit::TempDir data;
        auto r = RunSceneScript(data, ThreeFingers(c.stick, c.pad, c.fire));
        ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
        ASSERT_EQ(r.lines.size(), 3u) << r.result.out;
        const auto &before = r.lines[0], &held = r.lines[1];
        EXPECT_EQ(Travel(before, held) > 0.08f, c.stick);
        EXPECT_EQ(std::fabs(std::remainder(Yaw(held) - Yaw(before), 360.f)) > 45.f, c.pad);
        EXPECT_EQ(Gun(held)["clipPlaying"], c.fire);
    }
}

TEST(TouchEndToEnd, AFingerThatIsNotDownOrIsDownTwiceIsAScriptError) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"touch up 4\n", "[error] script line 1: touch: finger 4 is not down"},
        {"touch move 4 10 10\n", "[error] script line 1: touch: finger 4 is not down"},
        {"touch down 4 10 10\ntouch down 4 20 20\n", "[error] script line 2: touch: finger 4 is already down"},
        {"touch down 1000 10 10\n", "[error] script line 1: touch: expected down ID X Y, move ID X Y or up ID"},
        {"touch press 1 10 10\n", "[error] script line 1: touch: expected down ID X Y, move ID X Y or up ID"},
    };
    for (const Case& c : cases) {
        testkit::TempDir data;
        auto r = RunSceneScript(data, c.script);
        EXPECT_EQ(r.result.exitCode, 2) << c.script;
        EXPECT_NE(r.result.err.find(c.error), std::string::npos) << c.script << r.result.err;
    }
}

}  // namespace
