/*
 * Checks how a scene's "render" JSON block becomes RenderSettings, and what the screenshot command
 * answers without a window. The settings tests write the block first and then fetch the service,
 * comparing its fields and the captured log. A bad value costs just its own field, which keeps its
 * default and logs a warning.
 */
#include <nlohmann/json.hpp>

#include "RenderTestScene.h"
#include "platform/core/ScriptHooks.h"
#include "platform/render/RenderSettings.h"

namespace render_test {
namespace {

using namespace engine;

TEST_F(RenderTest, SceneSettingsGiveAmbientAndFogAndBadValuesKeepTheDefaults) {
    testkit::LogCapture log;
    scene().settings()["render"] = {{"ambient", {0.1, 0.2, 0.3}}, {"fog", true}, {"fogStart", 10}, {"fogEnd", 5}};
    RenderSettings& rs = scene().GetService<RenderSettings>();
    // Three numbers make an opaque colour: alpha is filled in as 1.
    EXPECT_EQ(rs.ambientLight, (Color{0.1f, 0.2f, 0.3f, 1.f}));
    EXPECT_TRUE(rs.fog);
    EXPECT_FLOAT_EQ(rs.fogStartDistance, 10.f);
    // The end at 5 would lie before the start at 10, so the default of 300 stays while the start
    // is still taken.
    EXPECT_FLOAT_EQ(rs.fogEndDistance, 300.f);
    EXPECT_TRUE(log.Contains("[warning] scene \"Test\": render setting \"fogEnd\" is not valid; the default stands"));
}

TEST_F(RenderTest, TheSkyGradientIsOffUnlessTheSceneAsksAndTakesItsThreeColours) {
    EXPECT_FALSE(scene().GetService<RenderSettings>().sky) << "cameras clear to their own colour by default";
    testkit::LogCapture log;
    engine::Scene& other = engine::Engine::Current().scenes().CreateScene("Sky");
    other.settings()["render"] = {{"sky", true}, {"skyTop", {0.1, 0.3, 0.9}}, {"skyHorizon", {0.8, 0.85, 0.9, 1}},
                                  {"skyGround", "grey"}};
    const RenderSettings& rs = other.GetService<RenderSettings>();
    EXPECT_TRUE(rs.sky);
    EXPECT_EQ(rs.skyTopColor, (Color{0.1f, 0.3f, 0.9f, 1.f}));
    EXPECT_EQ(rs.skyHorizonColor, (Color{0.8f, 0.85f, 0.9f, 1.f}));
    // The default comes from settings built on the fixture's own scene, where this test writes no
    // render block.
    EXPECT_EQ(rs.skyGroundColor, RenderSettings(scene()).skyGroundColor) << "a bad colour keeps the default";
    EXPECT_TRUE(log.Contains("[warning] scene \"Sky\": render setting \"skyGround\" is not valid; the default stands"));
}

TEST_F(RenderTest, ScreenshotCommandAnswersThatHeadlessRunsCannotTakeOne) {
    const ScriptHooks::Command* cmd = ScriptHooks::FindCommand("screenshot");
    ASSERT_NE(cmd, nullptr);
    CommandResult r = (*cmd)({"shot.png"});
    // Failure comes back in the result, not as an exception.
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "screenshot: not available in headless mode");
}

}  // namespace
}  // namespace render_test
