/*
 * Checks which enter, stay and exit reports a trigger pair gives, in what order and on which step.
 * Objects are placed in a small world and stepped, and their callbacks append lines such as "Zone
 * enter Ball" to one shared log, calls, which the tests compare with the expected text. Tests
 * about how a pair goes on or ends start from BallInZone, which uses up the two enter lines and
 * empties the log. Small helper components act from inside a callback, to show that pairs may end
 * while reports are still being given out.
 */
#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

class TriggerTest : public PhysicsTest {
protected:
    // A trigger zone 2 units wide at the origin and a weightless ball resting inside it.
    void BallInZone() {
        zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        ball = Ball("Ball", {0, 0, 0}, 0.25f);
        BodyOf(ball)->useGravity = false;
        Step(2);
        ASSERT_EQ(calls, (std::vector<std::string>{"Zone enter Ball", "Ball enter Zone"}));
        // The enters are accounted for, so whatever the log holds from here on was caused by the
        // test itself.
        calls.clear();
    }
    BoxCollider* zone = nullptr;
    SphereCollider* ball = nullptr;
};

TEST_F(TriggerTest, BallCrossingAZoneEntersAndExitsOnceOnBothSides) {
    zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    ball = Ball("Ball", {-3, 0, 0}, 0.25f);
    Rigidbody* rb = BodyOf(ball);
    rb->useGravity = false;
    rb->SetVelocity({5, 0, 0});  // 0.1 units per step
    int enteredAt = -1, exitedAt = -1;
    for (int i = 1; i <= 60; ++i) {
        Step();
        // Both sides' enter lines come first, so a log that is no longer empty marks the entry and
        // a third line marks the exit. The -1 keeps the first step that qualifies.
        if (enteredAt < 0 && !calls.empty()) enteredAt = i;
        if (exitedAt < 0 && calls.size() > 2) exitedAt = i;
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"Zone enter Ball", "Ball enter Zone", "Zone exit Ball", "Ball exit Zone"}));
    // Its surface reaches the zone once x > -1.25 (after step 18) and leaves it once x > 1.25 (after
    // step 43); a step tests the poses the one before left, so each is reported one step later.
    EXPECT_EQ(enteredAt, 19);
    EXPECT_EQ(exitedAt, 44);
}

// Writes "stay Other" lines into the same log as CallbackLog.
class StayLog : public Component {
public:
    // Borrowed, not owned: it must point at a living log before the first stay arrives, because
    // the callback writes through it without a check.
    std::vector<std::string>* lines = nullptr;
    void OnTriggerStay(Collider& other) override { lines->push_back(gameObject().name + " stay " + other.gameObject().name); }
    FIELDS(StayLog)
};

TEST_F(TriggerTest, StayIsReportedEveryStepBetweenEnterAndExitToThoseWhoListen) {
    zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->gameObject().AddComponent<StayLog>()->lines = &calls;
    ball = Ball("Ball", {-3, 0, 0}, 0.25f);  // no StayLog: hears enter and exit only
    Rigidbody* rb = BodyOf(ball);
    rb->useGravity = false;
    rb->SetVelocity({5, 0, 0});
    std::vector<int> stayedAt;
    int enteredAt = -1, exitedAt = -1;
    for (int i = 1; i <= 60; ++i) {
        // Only the lines added by this step are looked at, which is how each report gets its step
        // number.
        size_t before = calls.size();
        Step();
        for (size_t k = before; k < calls.size(); ++k) {
            if (calls[k] == "Zone stay Ball") stayedAt.push_back(i);
            if (calls[k] == "Zone enter Ball") enteredAt = i;
            if (calls[k] == "Zone exit Ball") exitedAt = i;
            EXPECT_NE(calls[k], "Ball stay Zone");
        }
    }
    ASSERT_GT(enteredAt, 0);
    ASSERT_GT(exitedAt, enteredAt);
    // The step of the enter and the step of the exit carry no stay of their own. A ball that
    // enters on step 19 and exits on step 44 stays on steps 20 to 43, which is 44 - 19 - 1 = 24
    // reports.
    ASSERT_EQ(int(stayedAt.size()), exitedAt - enteredAt - 1) << "one a step while inside";
    // The count alone would miss a gap made up by a double report; this asks for consecutive
    // steps.
    for (size_t k = 0; k < stayedAt.size(); ++k) EXPECT_EQ(stayedAt[k], enteredAt + 1 + int(k));
}

TEST_F(TriggerTest, StayEndsWhenTheColliderLeavesTheWorld) {
    BallInZone();
    // Only the ball listens for stays here, and it starts after the enter has been reported, so
    // three steps give three lines.
    ball->gameObject().AddComponent<StayLog>()->lines = &calls;
    Step(3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Ball stay Zone"), 3);
    calls.clear();
    zone->SetEnabled(false);
    Step(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"Zone exit Ball", "Ball exit Zone"})) << "no stay after the exit";
}

TEST_F(TriggerTest, UnloadingTheSceneEndsItsPairsWithoutReports) {
    BallInZone();
    // The zone and ball pointers must not be used after this; the log belongs to the fixture and
    // can still be read.
    te.engine().scenes().CreateScene("Next");  // the zone and the ball go with their scene
    EXPECT_TRUE(calls.empty()) << "no exit is reported to objects that are being unloaded";
}

// The ways a pair can end, from either side: collider switched off, object deactivated directly or
// through its parent, object destroyed.
enum class Ending { DisableBallCollider, DisableZoneCollider, DeactivateBall, DeactivateZoneParent, DestroyBall, DestroyBallNow, DestroyZone };

class TriggerEndingTest : public TriggerTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(TriggerEndingTest, PairEndsWithOneExitOnBothSides) {
    // The parent sits at the origin like the zone, so hanging the zone under it moves nothing and
    // the pair goes on undisturbed.
    GameObject* parent = Make("Parent", {0, 0, 0});
    BallInZone();
    zone->transform().SetParent(&parent->transform());
    switch (GetParam()) {
    case Ending::DisableBallCollider: ball->SetEnabled(false); break;
    case Ending::DisableZoneCollider: zone->SetEnabled(false); break;
    case Ending::DeactivateBall: ball->gameObject().SetActive(false); break;
    case Ending::DeactivateZoneParent: parent->SetActive(false); break;
    case Ending::DestroyBall: scene().Destroy(&ball->gameObject()); break;
    case Ending::DestroyBallNow: scene().DestroyImmediate(&ball->gameObject()); break;
    case Ending::DestroyZone: scene().Destroy(&zone->gameObject()); break;
    }
    // More steps than an exit needs, so that a second report of the same ending would show up.
    Step(5);
    // Sorted because this test fixes which lines appear and how often, not which side hears first.
    // The lines are plain text, so they can be read even when the objects they name are destroyed.
    std::vector<std::string> sorted = calls;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"Ball exit Zone", "Zone exit Ball"}));
}

INSTANTIATE_TEST_SUITE_P(Endings, TriggerEndingTest,
                         ::testing::Values(Ending::DisableBallCollider, Ending::DisableZoneCollider, Ending::DeactivateBall,
                                           Ending::DeactivateZoneParent, Ending::DestroyBall, Ending::DestroyBallNow,
                                           Ending::DestroyZone));

TEST_F(TriggerTest, ReenabledColliderStillInsideEntersAgain) {
    BallInZone();
    ball->SetEnabled(false);
    Step();
    ball->SetEnabled(true);
    Step(3);
    // The overlap is not taken up where it left off: the old pair ends with its exits, then a new
    // one begins with its own enters.
    EXPECT_EQ(calls, (std::vector<std::string>{"Zone exit Ball", "Ball exit Zone", "Zone enter Ball", "Ball enter Zone"}));
}

TEST_F(TriggerTest, StaticGeometryMakesNoTriggerPairsButAKinematicBodyDoes) {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    // The wall covers x from 0 to 1, inside the zone's -1 to 1, so the silence is not for want of
    // overlap: neither of them has a Rigidbody.
    Box("Wall", {0.5f, 0, 0}, {1, 1, 1});
    Step(3);
    EXPECT_TRUE(calls.empty());
    BoxCollider* mover = Box("Mover", {0, 0.5f, 0}, {1, 1, 1});
    mover->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    Step(2);
    // The mover overlaps the wall as well, but the log holds only the pair with the zone.
    EXPECT_EQ(calls, (std::vector<std::string>{"Zone enter Mover", "Mover enter Zone"}));
}

TEST_F(TriggerTest, TriggerOnAChildFollowsItsKinematicBody) {
    // A hit box under a moving robot: the body is on the root, the trigger on a child.
    GameObject* robot = Make("Robot", {-5, 0, 0});
    robot->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* fist = scene().CreateObject("Fist", &robot->transform());
    fist->transform().SetLocalPosition({1, 0, 0});
    fist->AddComponent<CallbackLog>()->lines = &calls;
    fist->AddComponent<SphereCollider>()->isTrigger = true;
    fist->GetComponent<SphereCollider>()->SetTrigger(true);
    // The enemy has no Rigidbody, so the pair can form only because the fist counts as part of the
    // robot's kinematic body.
    Box("Enemy", {0, 0, 0}, {1, 1, 1}, false, 10);
    Step(2);
    EXPECT_TRUE(calls.empty());
    robot->transform().SetPosition({-1.2f, 0, 0});  // the fist now reaches x = -0.2
    Step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"Fist enter Enemy", "Enemy enter Fist"}));
}

// Destroys whatever enters it, at once.
class Crusher : public Component {
public:
    // The other object is gone when this returns, while the step is still giving out its reports.
    void OnTriggerEnter(Collider& other) override { scene().DestroyImmediate(&other.gameObject()); }
    FIELDS(Crusher)
};

TEST_F(TriggerTest, CallbackThatDestroysTheOtherObjectAtOnceIsSafe) {
    zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    zone->gameObject().AddComponent<Crusher>();
    // The balls sit at x = -1, 0 and 1, all inside the zone's -2 to 2 from the start, so each is
    // destroyed while other pairs may still be waiting for their reports.
    for (int i = 0; i < 3; ++i) {
        SphereCollider* b = Ball("Ball" + std::to_string(i), {float(i) - 1.f, 0, 0}, 0.25f);
        BodyOf(b)->useGravity = false;
    }
    Step(3);
    EXPECT_EQ(scene().Find("Ball0"), nullptr);
    EXPECT_EQ(scene().Find("Ball1"), nullptr);
    EXPECT_EQ(scene().Find("Ball2"), nullptr);
    // The zone has no Rigidbody and does not count, so zero means that all three balls' bodies
    // have left the world.
    EXPECT_EQ(world().bodyCount(), 0);
    // The zone heard each ball enter; each ball's exit came as it was destroyed inside the zone.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Zone enter Ball0") +
                  std::count(calls.begin(), calls.end(), "Zone enter Ball1") +
                  std::count(calls.begin(), calls.end(), "Zone enter Ball2"),
              3);
}

// Switches another collider off when something enters its object's trigger.
class Switcher : public Component {
public:
    Collider* target = nullptr;
    void OnTriggerEnter(Collider&) override {
        if (target) target->SetEnabled(false);
        // Cleared after the first enter, so the switch works once and the pointer is not kept
        // after use.
        target = nullptr;
    }
    FIELDS(Switcher)
};

TEST_F(TriggerTest, CallbackThatEndsAnotherPairGetsThatExitAtOnceAndTheRestStillHearTheEnter) {
    BallInZone();
    // The switcher sits before the zone's log, so the exit it causes arrives in the middle of the enter.
    GameObject* gate = Make("Gate", {10, 0, 0});
    gate->AddComponent<Switcher>()->target = ball;
    gate->AddComponent<CallbackLog>()->lines = &calls;
    gate->AddComponent<BoxCollider>()->SetTrigger(true);
    SphereCollider* key = Ball("Key", {10, 0, 0}, 0.25f);
    BodyOf(key)->useGravity = false;
    Step(2);
    // The key's arrival calls the gate's Switcher first. It disables the ball, whose pair with the
    // zone writes both exits before that call returns; then the gate's log and the key get their
    // enter.
    EXPECT_EQ(calls, (std::vector<std::string>{"Zone exit Ball", "Ball exit Zone", "Gate enter Key", "Key enter Gate"}));
}

TEST_F(TriggerTest, IgnoredLayerPairMakesNoTriggerEvents) {
    // The numbers match the layers given below, 10 for the zone and 8 for the ball.
    world().IgnoreLayerCollision(10, 8);
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true, 10);
    SphereCollider* b = Ball("Ball", {0, 0, 0}, 0.25f, true, 8);
    BodyOf(b)->useGravity = false;
    Step(3);
    EXPECT_TRUE(calls.empty());
    world().IgnoreLayerCollision(10, 8, false);
    Step(2);
    // The ball has lain in the zone all along, so lifting the rule is enough to begin the pair:
    // one enter for each side.
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace physics_test
