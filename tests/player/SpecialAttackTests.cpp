// Special attacks: the record chosen by number, "SpecialBase" played once, the special hit's event
// instead of "Hit", the damage the hit box last carried, and the runtime listeners of one special.
#include "CombatTestKit.h"
#include "platform/core/Random.h"

namespace combatkit {
namespace {

class SpecialAttackTest : public CombatTest {
protected:
    // Steps until the robot's base layer is in `state` (at most `frames` frames).
    bool StepInto(Robot& r, std::string_view state, int frames = 10) {
        // Steps before it looks, so a state that is already current is found only after one more
        // frame. It returns in the first frame that shows the state, which lets callers check what
        // happens on entry. At the end of the range it gives up with false instead of looping
        // forever.
        for (int i = 0; i < frames; ++i) {
            Step();
            if (r.animator->GetCurrentAnimatorStateInfo(0).name() == state) return true;
        }
        return false;
    }
};

// The number passed to SpecialAttack, the hit box its record must use, and the animator state it
// must reach.
struct SpecialCase {
    int number;
    ColliderType box;
    const char* state;
};

class SpecialByNumber : public SpecialAttackTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialByNumber, UsesItsRecordsHitBoxAndPlaysOnce) {
    const SpecialCase c = GetParam();
    Robot r = MakeRobot();
    Step();
    r.controller->SpecialAttack(c.number);
    EXPECT_EQ(r.controller->chacheIndexforSpecial, c.number);
    EXPECT_EQ(r.animator->GetInteger("SpecialBase"), c.number);
    ASSERT_TRUE(StepInto(r, c.state));
    EXPECT_EQ(r.animator->GetInteger("SpecialBase"), 0) << "set back to 0 as soon as the state is entered";
    HitBoxDamage* box = r.Box(c.box);
    EXPECT_TRUE(box->Attack);
    EXPECT_TRUE(box->IsSpecial);
    // GiveIndex turns the box's type into its slot in HitBox. The collider there is switched
    // separately from the Attack flag, and the end of the test relies on that difference.
    const int index = r.controller->GiveIndex(c.box);
    EXPECT_TRUE(r.controller->HitBox[size_t(index)]->enabled());
    // No other box may be marked, or a hit by an idle limb would count as special.
    for (auto* other : r.boxes) {
        if (other != box) {
            EXPECT_FALSE(other->IsSpecial);
        }
    }
    // Played once: back to Idle after the clip, and it does not start again.
    ASSERT_TRUE(StepInto(r, "Idle", 60));
    EXPECT_FALSE(box->IsSpecial);
    EXPECT_FALSE(r.controller->HitBox[size_t(index)]->enabled());
    EXPECT_TRUE(box->Attack) << "a special that hit nothing stays armed, but switched off";
    // Long enough for a second run to show: if SpecialBase had kept its number, the animator would
    // leave Idle again.
    Step(40);
    EXPECT_EQ(r.animator->GetCurrentAnimatorStateInfo(0).name(), "Idle");
}

INSTANTIATE_TEST_SUITE_P(Numbers, SpecialByNumber,
                         ::testing::Values(SpecialCase{1, ColliderType::RightHand, "Special1"},
                                           SpecialCase{2, ColliderType::LeftKick, "Special2"},
                                           SpecialCase{3, ColliderType::Base, "Special3"}));

TEST_F(SpecialAttackTest, ASpecialHitRaisesTriggerEnterInsteadOfHitAndDealsTheBoxsLastDamage) {
    Robot r = MakeRobot();
    Enemy e = MakeEnemy("Enemy", {0, 1, 1});
    auto* listener = scene().CreateObject("Listener")->AddComponent<EventProbe>();
    HitBoxDamage* hand = r.Box(ColliderType::RightHand);
    // A scene binding names its target, component and method; the event counts it apart from the
    // listeners added by code.
    PersistentListener bound;
    bound.target = &listener->gameObject();
    bound.component = "EventProbe";
    bound.method = "Ping";
    hand->TriggerEnter.AddPersistent(bound);
    Step();
    // A basic punch first: it gives the right hand its record's damage, 25.
    Virtual().Press("FireBullets");
    // Stops at the first damage, and the button is let go straight after, so the robot does not go
    // on to another punch. The limit of 6 frames turns a missed hit into a failed assertion
    // instead of a hang.
    for (int i = 0; i < 6 && e.probe->received.empty(); ++i) Step();
    Virtual().Release("FireBullets");
    ASSERT_EQ(e.probe->received, std::vector<float>{25.f});
    ASSERT_TRUE(StepInto(r, "Idle", 60));
    // The punch set this trigger. Without the reset, the check after the special could not tell an
    // old Hit from a new one.
    e.animator->ResetTrigger("Hit");
    // Special 1 strikes with the same hand; its own figure (999) deals nothing.
    r.controller->SpecialAttack(1);
    // The listener is added inside the call, before any frame runs.
    EXPECT_EQ(hand->TriggerEnter.runtimeCount(), 1);
    for (int i = 0; i < 8 && e.probe->received.size() < 2; ++i) Step();
    // The second 25 is what the punch left on the hand's box. Had the special used its own record,
    // the list would read 25, 999.
    ASSERT_EQ(e.probe->received, (std::vector<float>{25.f, 25.f}));
    EXPECT_FALSE(e.animator->GetBool("Hit")) << "a special hit does not set Hit";
    EXPECT_EQ(listener->calls, 1) << "the scene's listener heard the special hit";
    ASSERT_TRUE(StepInto(r, "Idle", 60));
    EXPECT_EQ(hand->TriggerEnter.runtimeCount(), 0) << "runtime listeners go when the special ends";
    EXPECT_EQ(hand->TriggerEnter.persistentCount(), 1) << "listeners bound in the scene stay";
}

TEST_F(SpecialAttackTest, ASpecialOnAnUntouchedHitBoxDealsItsAuthoredDamage) {
    Robot r = MakeRobot();
    Enemy e = MakeEnemy("Enemy", {0, 1, 1});
    Step();
    r.controller->SpecialAttack(3);  // the base, which no basic attack uses
    for (int i = 0; i < 8 && e.probe->received.empty(); ++i) Step();
    // No basic attack has written a record's damage to the base, so it still carries the 5 it was
    // set up with.
    EXPECT_EQ(e.probe->received, std::vector<float>{5.f});
}

TEST_F(SpecialAttackTest, PressingTheButtonTwiceBeforeTheStateEndsAddsAListenerEachTimeAndAllGoAtTheEnd) {
    Robot r = MakeRobot();
    Step();
    r.controller->SpecialAttack(2);
    ASSERT_TRUE(StepInto(r, "Special2"));
    // Called again while the first special is still playing. The calls do not replace each other's
    // listener, so the count reaches 2 and the end of the state has to clear both.
    r.controller->SpecialAttack(2);
    HitBoxDamage* kick = r.Box(ColliderType::LeftKick);
    EXPECT_EQ(kick->TriggerEnter.runtimeCount(), 2);
    ASSERT_TRUE(StepInto(r, "Idle", 60));
    EXPECT_EQ(kick->TriggerEnter.runtimeCount(), 0);
}

TEST_F(SpecialAttackTest, TheRandomSpecialIsDrawnFromOneToMaxSpecialState) {
    Robot r = MakeRobot();
    Step();
    // Below the robot's three records, so the test shows that this limit, and not the number of
    // records, bounds the draw.
    r.controller->maxSpecialState = 2;
    // A fixed seed makes the 200 draws the same on every run.
    Random::InitState(7);
    // Slots 1 and 2 are the allowed numbers; 0 and 3 catch a draw that is one off at either end.
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 200; ++i) {
        r.controller->SpecialAttack();
        ++seen[size_t(r.controller->chacheIndexforSpecial)];
        // No frame runs in this loop, so no state ends and nothing else would clear the listeners.
        r.controller->RemoveAllListenerForSpecial();
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_EQ(seen[3], 0) << "never above maxSpecialState";
}

TEST_F(SpecialAttackTest, ANumberWithoutARecordIsReportedAndChangesNothing) {
    // Must exist before the call whose error it is to catch.
    testkit::LogCapture log;
    Robot r = MakeRobot();
    Step();
    r.controller->SpecialAttack(4);
    // The remembered number and the animator's are both still 0, so a refused number leaves
    // nothing half started.
    EXPECT_EQ(r.controller->chacheIndexforSpecial, 0);
    EXPECT_EQ(r.animator->GetInteger("SpecialBase"), 0);
    EXPECT_TRUE(log.Contains("[error] PlayerController on \"Robot\": no special attack number 4 (the robot has 3)"));
}

}  // namespace
}  // namespace combatkit
