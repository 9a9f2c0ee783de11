// The real executable on the game's own gameplay scene: an enemy placed in front of the robot takes
// the robot's own melee damage while J is held, and in aim mode the gun's burst takes DamageShooting
// off an enemy under the crosshair when it starts. Damage is read through the enemy's dumped health.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"

namespace {

// The first component of `type` in an object's dump.
const nlohmann::json& Component(const nlohmann::json& dump, const std::string& type) {
    for (const auto& c : dump["components"])
        if (c["type"] == type) return c;
    static const nlohmann::json none;
    ADD_FAILURE() << "no " << type << " in " << dump["path"];
    return none;
}

double Health(const nlohmann::json& dump) { return Component(dump, "EnemyHealthManager")["Health"].get<double>(); }

// The script's spawn comes after the level start's landing blast has gone (it would strike anything
// within a few metres of the robot).
const char* kEnemyInFront =
    "wait 1.5\n"
    "dump\n"
    "dump Player\n";

TEST(CombatEndToEnd, TheSpecialButtonStartsTheCooldownItsSceneBindingAsksFor) {
    testkit::TempDir data;
    const std::string button = "Canvas/Controls/PlayerControls/SpecialButton";
    ScriptRun r = RunSceneScript(data, "wait 1\nclick " + button + "\nwait 1.2\ndump " + button + "\n");
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    EXPECT_EQ(r.result.err.find("[error]"), std::string::npos) << r.result.err;
    ASSERT_EQ(r.lines.size(), 1u) << r.result.out;
    // The length the button's click passes, as authored in the scene.
    double authored = -1;
    for (const auto& c : r.lines[0]["components"])
        if (c["type"] == "Button")
            for (const auto& l : c["onClick"])
                if (l["method"] == "StartTimer") authored = l["arg"].get<double>();
    ASSERT_GT(authored, 0.0) << r.lines[0].dump();
    const auto& countdown = Component(r.lines[0], "CountDown");
    EXPECT_DOUBLE_EQ(countdown["MaxTime"].get<double>(), authored);
    EXPECT_GT(countdown["CurrentTime"].get<double>(), 0.0) << "counting";
    EXPECT_EQ(r.lines[0]["button"]["interactable"], false) << "locked while it counts";
}

TEST(CombatEndToEnd, HoldingJNextToAnEnemyDealsTheRobotsOwnAttackDamage) {
    testkit::TempDir data;
    std::string script = std::string(kEnemyInFront) + "spawn templates/enemies/EnemyRobot.json 0 0 3.0 Target 180\n"
                                                      "dump Target\n"
                                                      "key J down\n";
    for (int i = 0; i < 15; ++i) script += "wait 0.1\ndump Target\ndump Player\n";
    ScriptRun r = RunSceneScript(data, script);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    ASSERT_EQ(r.lines.size(), 3u + 30u) << r.result.out;
    const int robot = r.lines[0]["GameManager"]["CurrentPlayer"].get<int>();
    const auto& attacks = Component(r.lines[1], "RobotAttackProfiles")["Robots"][size_t(robot)]
                              ["BaseAttackAnimationOverrideController"];
    double before = Health(r.lines[2]);
    ASSERT_GT(before, 0.0);
    // The first blow: the drop matches the damage of the attack state the robot is in.
    for (size_t i = 3; i < r.lines.size(); i += 2) {
        const double now = Health(r.lines[i]);
        if (now == before) continue;
        const std::string state = r.lines[i + 1]["animator"]["state"].get<std::string>();
        double expected = -1;
        for (const auto& a : attacks)
            if (state == "Base Layer." + a["ClipName"].get<std::string>()) expected = a["Damage"].get<double>();
        ASSERT_GE(expected, 0.0) << "a blow landed in state " << state;
        EXPECT_DOUBLE_EQ(before - now, expected) << state;
        return;
    }
    FAIL() << "J held for 1.5 s next to the enemy dealt no damage";
}

TEST(CombatEndToEnd, InAimModeTheBurstTakesDamageShootingOffTheEnemyUnderTheCrosshairWhenItStarts) {
    testkit::TempDir data;
    // Aim mode looks over the right shoulder, a little down: the enemy stands where the crosshair is.
    std::string script = std::string(kEnemyInFront) + "click Canvas/Controls/PlayerControls/FireModeButton\n"
                                                      "spawn templates/enemies/EnemyRobot.json 1 0 5.5 Target 180\n"
                                                      "wait 0.5\n"
                                                      "dump Target\n"
                                                      "dump Player\n"
                                                      "key J down\n"
                                                      "wait 0.1\n"
                                                      "dump Target\n"
                                                      "wait 0.5\n"
                                                      "dump Target\n"
                                                      "key J up\n";
    ScriptRun r = RunSceneScript(data, script);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    ASSERT_EQ(r.lines.size(), 6u) << r.result.out;
    const auto& controller = Component(r.lines[3], "PlayerController");
    EXPECT_EQ(controller["Attack"], "Shoot");
    const double damage = controller["DamageShooting"].get<double>();
    ASSERT_GT(damage, 0.0);
    const double before = Health(r.lines[2]);
    EXPECT_DOUBLE_EQ(before - Health(r.lines[4]), damage) << "the burst's damage comes when it starts";
    EXPECT_DOUBLE_EQ(Health(r.lines[5]), Health(r.lines[4])) << "and not again while it is held";
}

}  // namespace
