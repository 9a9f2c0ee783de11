// The stomp: one blast per real landing, live for 0.8 s of real time; being placed on the ground is
// not a landing.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "player/JumpPower.h"
#include "player/ThirdPersonCharacter.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// The robot carries the character and the stomp, while the two blast props are separate scene
// objects handed to the stomp by pointer. No test here spawns ground: landings are made by writing
// m_IsGrounded.
class Stomp : public ::testing::Test {
protected:
    testkit::TestEngine t;
    ThirdPersonCharacter* legs = nullptr;
    JumpPower* stomp = nullptr;
    GameObject *sparks = nullptr, *shock = nullptr;
    void SetUp() override {
        GameObject* robot = t.scene().CreateObject("Player");
        legs = robot->AddComponent<ThirdPersonCharacter>();
        sparks = t.scene().CreateObject("StompParticles");
        shock = t.scene().CreateObject("StompCollider");
        sparks->SetActive(false);
        shock->SetActive(false);
        stomp = robot->AddComponent<JumpPower>();
        stomp->partcile = sparks;
        stomp->colider = shock;
    }
    // Live and Off are not opposites. With just one of the two props active both return false, so
    // a blast that is only half switched fails either check.
    bool Live() const { return sparks->activeSelf() && shock->activeSelf(); }
    bool Off() const { return !sparks->activeSelf() && !shock->activeSelf(); }
    void TakeOffAndLand() {
        legs->m_IsGrounded = false;
        t.Step(1, kFrame);
        legs->m_IsGrounded = true;
        t.Step(1, kFrame);
    }
};

TEST_F(Stomp, FiresOncePerLandingAndClosesAfterAMomentOfRealTime) {
    legs->m_IsGrounded = true;
    t.Step(30, kFrame);
    EXPECT_TRUE(Off()) << "standing where it was placed: no blast";
    TakeOffAndLand();
    EXPECT_TRUE(Live()) << "the first real landing: one blast";
    EXPECT_TRUE(stomp->blast);
    Time::timeScale = 0.f;
    // With timeScale at 0 scaled time stands still, so only a real-time clock can close the blast.
    // For a blast of 0.8 s this checks at 0.75 s, still live, and then at 0.85 s, closed.
    t.RunFor(JumpPower::kBlastSeconds - 0.05f, kFrame);
    EXPECT_TRUE(Live());
    t.RunFor(0.1f, kFrame);
    Time::timeScale = 1.f;
    EXPECT_TRUE(Off()) << "closed on real time while frozen";
    t.RunFor(2.f, kFrame);
    EXPECT_TRUE(Off()) << "standing on does not fire again";

    // The rows run in order on one robot, each starting from the state the last one left. The
    // blast flag stays true while the robot remains grounded, even after the props go off: row
    // three ends about 1.1 s after its landing with blast true and Live false.
    struct Phase {
        bool grounded;
        float seconds;
        bool blastAfter, liveAfter;
    } phases[] = {{false, 0.5f, false, false}, {true, 0.1f, true, true}, {true, 1.0f, true, false},
                  {false, 0.2f, false, false}, {true, 0.05f, true, true}};
    for (const Phase& p : phases) {
        SCOPED_TRACE(testing::Message() << (p.grounded ? "grounded " : "airborne ") << p.seconds);
        legs->m_IsGrounded = p.grounded;
        t.RunFor(p.seconds, kFrame);
        EXPECT_EQ(stomp->blast, p.blastAfter);
        EXPECT_EQ(Live(), p.liveAfter);
    }
}

TEST_F(Stomp, ALandingSoonAfterTheLastIsCutShortByTheFirstClose) {
    TakeOffAndLand();
    t.RunFor(0.3f, kFrame);
    legs->m_IsGrounded = false;
    t.Step(2, kFrame);
    legs->m_IsGrounded = true;  // second blast 0.33 s after the first
    t.Step(1, kFrame);
    ASSERT_TRUE(Live());
    // This ends about 0.85 s after the first blast but only 0.5 s after the second, so a close
    // timed from the second would still leave it live.
    t.RunFor(0.5f, kFrame);
    EXPECT_TRUE(Off()) << "the first blast's close ends the second one too";
}

TEST_F(Stomp, PlacingTheCharacterAgainDoesNotFireAndSwitchingItOffClosesALiveBlast) {
    TakeOffAndLand();
    ASSERT_TRUE(Live());
    stomp->gameObject().SetActive(false);  // the robot turns into the car mid-blast
    EXPECT_TRUE(Off()) << "no blast left live with nothing to close it";
    legs->m_IsGrounded = false;  // it was airborne when it left
    stomp->gameObject().SetActive(true);  // placed back on the ground
    // Grounded is set before any frame runs, so the first step after reactivation already finds
    // the robot on the ground, although the flag was false when it was switched on.
    legs->m_IsGrounded = true;
    t.RunFor(1.f, kFrame);
    EXPECT_TRUE(Off()) << "placed on the ground is not a landing";
    TakeOffAndLand();
    EXPECT_TRUE(Live());
}

}  // namespace
