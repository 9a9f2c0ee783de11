// The real executable: the settings panel of the main menu, moved with a finger, sets how loud the
// menu music plays at once, and the next run's gameplay plays its music and effects at those
// volumes with the controls mirrored for the left hand.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"

namespace {

float Gain(const nlohmann::json& dump) { return dump["audio"][0]["gain"].get<float>(); }

TEST(SettingsEndToEnd, TheVolumeSlidersAndTheLeftHandedSwitchCarryIntoTheGame) {
    testkit::TempDir data;
    // The sliders span 880..1440 px at the headless 1920 x 1080; music at 760 px up, effects at 620.
    auto menu = RunSceneScript(data,
                               "wait 0.5\n"
                               "dump MainMenu-SFX\n"
                               "click SettingsBtn\n"
                               "wait 0.2\n"
                               "touch down 1 1048 760\n"  // 30 % along the music slider
                               "wait 0.1\n"
                               "touch up 1\n"
                               "touch down 2 1300 620\n"  // the effects knob dragged back to 40 %
                               "touch move 2 1104 620\n"
                               "touch up 2\n"
                               "click LeftHanded\n"
                               "wait 0.2\n"
                               "dump MainMenu-SFX\n",
                               "MainMenu");
    ASSERT_EQ(menu.result.exitCode, 0) << menu.result.err;
    ASSERT_EQ(menu.lines.size(), 2u) << menu.result.out;
    EXPECT_NEAR(Gain(menu.lines[0]), 0.7f, 1e-4) << "the menu music's own volume at full settings";
    EXPECT_NEAR(Gain(menu.lines[1]), 0.7f * 0.3f, 1e-4) << "follows the slider while it plays";

    auto game = RunSceneScript(data,
                               "wait 1\n"
                               "dump BGMusic\n"
                               "click FireModeButton\n"
                               "wait 0.2\n"
                               "dump Player\n"
                               "touch down 1 1720 200\n"  // the joystick, mirrored to the right edge
                               "touch down 3 230 230\n"   // the fire button, mirrored to the left
                               "touch move 1 1720 330\n"
                               "wait 0.5\n"
                               "dump Player\n"
                               "touch up 1\n"
                               "touch up 3\n");
    ASSERT_EQ(game.result.exitCode, 0) << game.result.err;
    ASSERT_EQ(game.lines.size(), 3u) << game.result.out;
    const float musicVolume = game.lines[0]["components"][0]["volume"].get<float>();
    EXPECT_NEAR(Gain(game.lines[0]), musicVolume * 0.3f, 1e-4) << "gameplay music at the music setting";
    const auto& firing = game.lines[2];
    EXPECT_EQ(firing["audio"][0]["clip"], "sounds/gunfire_loop.wav");
    EXPECT_NEAR(Gain(firing), 0.4f, 0.02f) << "the gun, next to the ear, at the effects setting";
    const float dz = firing["position"][2].get<float>() - game.lines[1]["position"][2].get<float>();
    const float dx = firing["position"][0].get<float>() - game.lines[1]["position"][0].get<float>();
    EXPECT_GT(dx * dx + dz * dz, 0.08f * 0.08f) << "the mirrored joystick walks the robot";
}

}  // namespace
