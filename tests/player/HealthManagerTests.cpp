// Player health: damage, the bar, the flash on real time, and death once per form.
#include <gtest/gtest.h>

#include "FormRig.h"
#include "RegisterTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/core/Time.h"

using namespace engine;
using formkit::FormRig;
using formkit::kFrame;

namespace {

class Health : public ::testing::Test {
protected:
    testkit::TestEngine t;
    FormRig rig{t.scene()};
    HealthManager* robot() { return rig.Health(rig.player); }
};

// Damage of 99.9 leaves 0.1 and the form lives; 100 lands exactly on 0 and kills, as does 250,
// which goes below it. The cases share one rig, so health, both death flags, the loss count and
// the session are put back by hand each time. Note that deadOnce is true while a death is still to
// be handled and turns false once it has been.
TEST_F(Health, DeathComesAtZeroAndNotBefore) {
    struct Case {
        float damage;
        bool dies;
    } cases[] = {{99.9f, false}, {100.f, true}, {250.f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        GameManager::ResetForTests();
        rig.level->losses = 0;
        HealthManager* h = robot();
        h->playerHealth = 100;
        h->deadOnce = true;
        h->PlayerDead = false;
        h->ApplyDamage(c.damage);
        EXPECT_EQ(h->PlayerDead, c.dies);
        EXPECT_EQ(rig.level->losses, c.dies ? 1 : 0);
        EXPECT_EQ(GameManager::Instance().GameStatus.has_value(), c.dies);
    }
}

TEST_F(Health, TheBarFollowsHealthAndTheMessageReachesIt) {
    t.Step(1, kFrame);
    rig.player->SendMessage("ApplyDamage", 25);  // enemy weapons send whole numbers
    EXPECT_FLOAT_EQ(robot()->playerHealth, 75.f);
    EXPECT_FLOAT_EQ(rig.bar->GetComponent<Image>()->fillAmount, 0.75f);
}

// With the time scale at 0, game time stands still, so only a timer on real time can close the
// flash. The checks fall 0.05 s before and 0.05 s after its length.
TEST_F(Health, TheFlashShowsForAShortMomentOfRealTime) {
    t.Step(1, kFrame);
    Time::timeScale = 0.f;
    robot()->ApplyDamage(1);
    EXPECT_TRUE(rig.flash->activeSelf());
    t.RunFor(HealthManager::kFlashSeconds - 0.05f, kFrame);
    EXPECT_TRUE(rig.flash->activeSelf());
    t.RunFor(0.1f, kFrame);
    // The time scale is global, so it is restored before the last check to keep the freeze from
    // reaching later tests.
    Time::timeScale = 1.f;
    EXPECT_FALSE(rig.flash->activeSelf()) << "closes while the game is frozen";
}

// 100 less 120 is -20, and the later 10 makes it -30: health is not clamped at 0. The control is
// switched back on by hand between the hits, so a second run of the death handling would show by
// hiding it again.
TEST_F(Health, DeathIsHandledOnceAndLaterHitsOnlyLowerHealth) {
    t.Step(1, kFrame);
    GameObject* control = rig.Make("Punch");
    robot()->disableControlles.push_back(control);
    robot()->ApplyDamage(120);
    EXPECT_FALSE(control->activeSelf());
    EXPECT_FALSE(robot()->deadOnce);
    control->SetActive(true);
    robot()->ApplyDamage(10);
    EXPECT_FLOAT_EQ(robot()->playerHealth, -30.f);
    EXPECT_TRUE(control->activeSelf()) << "the death is not played again";
    EXPECT_EQ(rig.level->losses, 1);
    EXPECT_TRUE(rig.flash->activeSelf()) << "a hit after death still flashes";
}

// The blast is set only on the car and the gun effect only on the robot, so each death may touch
// just its own object, while every form reports one loss. Both effects are reset for each case;
// the forms' own flags need no reset because no form is used twice.
TEST_F(Health, EachFormDiesItsOwnWay) {
    GameObject* blast = rig.Make("Blast", false);
    GameObject* gunFx = rig.Make("GunSparks");
    rig.Health(rig.car)->blast = blast;
    robot()->bulletParticles.push_back(gunFx);
    struct Case {
        GameObject* form;
        bool blastShown, gunFxShown;
        int losses;
    } cases[] = {
        {rig.car, true, true, 1},
        {rig.player, false, false, 1},
        {rig.dino, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form->name);
        GameManager::ResetForTests();
        rig.level->losses = 0;
        blast->SetActive(false);
        gunFx->SetActive(true);
        rig.Health(c.form)->ApplyDamage(1000);
        EXPECT_EQ(blast->activeSelf(), c.blastShown);
        EXPECT_EQ(gunFx->activeSelf(), c.gunFxShown);
        EXPECT_EQ(rig.level->losses, c.losses);
    }
}

// The trigger has one name, but the state it leads to is "Dead" for the robot and "Death" for the
// dino, hence the name in each case.
TEST_F(Health, TheRobotAndTheDinoPlayTheirDeathOnTheShippedStateMachinesAndStayDeadWhenHit) {
    // Death fires the trigger "Dead" on the form's own state machine, as it ships; an enemy's shot
    // that lands after it fires "Hit", which must not bring the body back to its feet.
    struct Case {
        GameObject* form;
        const char* controller;
        const char* deathState;
    } cases[] = {
        {rig.player, "controllers/Robot.json", "Dead"},
        {rig.dino, "controllers/Dino.json", "Death"},
    };
    app::RegisterAllTypes();  // the controller and clip loaders
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        GameManager::ResetForTests();
        testkit::LogCapture log;
        c.form->SetActive(true);  // the form in play (the rig starts as the robot)
        auto* animator = c.form->AddComponent<Animator>();
        animator->controller = Assets::Load<AnimatorController>(c.controller);
        t.Step(3, kFrame);
        // Makes sure the form is not already in its death state, so the later check can only pass
        // because of the damage.
        ASSERT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName(c.deathState));
        rig.Health(c.form)->ApplyDamage(1000);
        t.Step(30, kFrame);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(c.deathState));
        animator->SetTrigger("Hit");
        t.Step(60, kFrame);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(c.deathState)) << "a hit after death";
        EXPECT_EQ(log.lines(), std::vector<std::string>{}) << "no parameter of the wrong kind, nothing missing";
    }
}

// This component also has no bar and no flash assigned, so the damage has to go through without
// them. The form still counts as dead, but with none of the three flags set no loss reaches the
// session.
TEST_F(Health, AFormWithNoFlagHidesTheControlsAndReportsNothing) {
    GameObject* g = rig.Make("Mystery");
    GameObject* control = rig.Make("Stick");
    auto* h = g->AddComponent<HealthManager>();
    h->disableControlles.push_back(control);
    h->ApplyDamage(500);
    EXPECT_TRUE(h->PlayerDead);
    EXPECT_FALSE(control->activeSelf());
    EXPECT_EQ(rig.level->losses, 0);
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value());
}

// All forms share the one flash object, so if it stayed up after the switch it would show over the
// next form. The switch is made right after the hit, with no step between, while the flash is
// still up.
TEST_F(Health, SwitchingAwayMidFlashTakesTheFlashDown) {
    t.Step(1, kFrame);
    robot()->ApplyDamage(5);
    rig.switcher->TransformOptionOne();
    t.RunFor(1.f, kFrame);
    EXPECT_FALSE(rig.flash->activeSelf());
}

}  // namespace
