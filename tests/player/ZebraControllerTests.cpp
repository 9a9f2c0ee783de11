// The dino's driver: its two ways of turning, the ground ray that switches root motion, and the
// velocity it takes from the animation.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputLayer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "player/ZebraController.h"

using namespace engine;

namespace {

// Serves both as the engine's step and as the deltaTime set by hand before a driver method is
// called directly.
constexpr float kStep = 0.02f;

// Places a dino on a flat floor and calls the driver's methods one at a time, so each effect on
// the body, the animator or the attack collider can be checked by itself.
class Dino : public ::testing::Test {
protected:
    testkit::TestEngine t;
    ZebraController* zebra = nullptr;
    Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    BoxCollider* floor = nullptr;

    void SetUp() override {
        GameObject* ground = t.scene().CreateObject("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at height 0.
        ground->transform().SetPosition(Vector3(0, -0.5f, 0));
        floor = ground->AddComponent<BoxCollider>();
        floor->SetSize(Vector3(50, 1, 50));
        GameObject* g = t.scene().CreateObject("Dino");
        body = g->AddComponent<Rigidbody>();
        // Without gravity the dino stays at the height a test gives it, even across engine steps.
        body->useGravity = false;
        // Leaves only the turn about the vertical axis, which is the one these tests measure.
        body->constraints = FreezeRotationX | FreezeRotationZ;
        animator = g->AddComponent<Animator>();
        zebra = g->AddComponent<ZebraController>();
        // The ray's reach: the heights of 1.5 and 3 used below are well beyond it.
        zebra->m_GroundCheckDistance = 0.3f;
        zebra->speedTurn = 2.f;
        zebra->rotationSpeed = 90.f;
        t.Step(2, kStep);
    }
    // The input layers are reached through a global function, so a stick left pushed could steer
    // the dino in the next test.
    void TearDown() override {
        for (const char* axis : {"Horizontal", "Vertical"}) LayerOf(InputLayerId::Virtual).SetAxis(axis, 0.f);
        LayerOf(InputLayerId::Touch).SetAxis("Horizontal", 0.f);
    }
    float Yaw() const { return zebra->transform().eulerAngles().y; }
};

// The body's spin is the virtual stick times speedTurn: -0.5 * 2 = -1 rad/s. The direct turn
// follows the touch stick: -1 * 90 * 0.02 = -1.8 degrees, where the virtual stick's -0.5 would
// give -0.9. With a forward input of 0.5 or -1 the direct turn is 0.
TEST_F(Dino, TurnsByAngularVelocityAndAlsoDirectlyOnlyWhenNotGoingForward) {
    struct Case {
        float forward, sideways, touch;
        float angularY;     // rad/s set on the body
        float directDegrees;  // turned at once by this step
    } cases[] = {
        {0.f, 1.f, 1.f, 2.f, 90.f * kStep},
        {0.f, -0.5f, -1.f, -1.f, -90.f * kStep},
        {0.5f, 1.f, 1.f, 2.f, 0.f},
        {-1.f, 0.f, 1.f, 0.f, 0.f},
    };
    Time::deltaTime = kStep;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "forward " << c.forward << " sideways " << c.sideways);
        // Back to no rotation, so that direct turns do not add up from case to case.
        zebra->transform().SetRotation(Quaternion(1, 0, 0, 0));
        LayerOf(InputLayerId::Virtual).SetAxis("Vertical", c.forward);
        LayerOf(InputLayerId::Virtual).SetAxis("Horizontal", c.sideways);
        LayerOf(InputLayerId::Touch).SetAxis("Horizontal", c.touch);
        zebra->FixedUpdate();
        EXPECT_NEAR(body->angularVelocity().y, c.angularY, 1e-4f);
        // Angles are read from 0 to 360, so a turn of -1.8 comes back as 358.2 and is shifted down
        // before comparing.
        float yaw = Yaw() > 180.f ? Yaw() - 360.f : Yaw();
        EXPECT_NEAR(yaw, c.directDegrees, 1e-3f);
    }
}

TEST_F(Dino, TheGroundRaySwitchesRootMotion) {
    struct Case {
        const char* where;
        float height;
        // ~0 takes in every layer; ~1 leaves out layer 0, so the ray passes through the floor
        // although it is within reach.
        int mask;
        bool grounded;
    } cases[] = {
        {"standing on the ground", 0.f, ~0, true},
        {"a step off a ledge", 1.5f, ~0, false},
        {"ground not in the mask", 0.f, ~1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        zebra->transform().SetPosition(Vector3(0, c.height, 0));
        zebra->Mask = c.mask;
        // Lets physics take up the new position before the ray is cast.
        t.Step(1, kStep);
        zebra->CheckGroundStatus();
        EXPECT_EQ(zebra->m_IsGrounded, c.grounded);
        EXPECT_EQ(animator->applyRootMotion, c.grounded);
    }
}

TEST_F(Dino, InTheAirItKeepsItsPhysicsVelocityAndSaysSo) {
    testkit::LogCapture log;
    zebra->transform().SetPosition(Vector3(0, 3, 0));
    t.Step(1, kStep);
    zebra->CheckGroundStatus();
    // Set after the step, so nothing but OnAnimatorMove can change it before the check.
    body->SetVelocity(Vector3(3, -2, 4));
    Time::deltaTime = kStep;
    zebra->OnAnimatorMove();
    EXPECT_TRUE(log.Contains("[info] In Air"));
    EXPECT_NEAR(glm::length(body->velocity() - Vector3(3, -2, 4)), 0.f, 1e-4f);
}

TEST_F(Dino, OnTheGroundItMovesOnlyAsFarAsTheAnimationWalks) {
    zebra->CheckGroundStatus();
    ASSERT_TRUE(zebra->m_IsGrounded);
    body->SetVelocity(Vector3(3, -2, 4));
    Time::deltaTime = kStep;
    zebra->OnAnimatorMove();  // a standing animation: no position change
    // No animation movement over 0.02 s means 0 sideways speed, so 3 and 4 are replaced while the
    // vertical -2 stays.
    EXPECT_NEAR(glm::length(body->velocity() - Vector3(0, -2, 0)), 0.f, 1e-4f) << "the fall speed is kept";
}

TEST_F(Dino, TheAttackColliderLivesOnlyInTheHitWindow) {
    GameObject* horn = t.scene().CreateObject("Horn");
    horn->SetActive(false);
    zebra->attackCollider = horn;
    zebra->DoAttack();
    EXPECT_TRUE(horn->activeSelf());
    // Ten steps are 0.2 s, in which no timer may close the window.
    t.Step(10, kStep);
    EXPECT_TRUE(horn->activeSelf()) << "open until StopAttack";
    zebra->StopAttack();
    EXPECT_FALSE(horn->activeSelf());
}

TEST_F(Dino, ItRoarsEachTimeItAttacks) {
    auto* voice = zebra->gameObject().AddComponent<AudioSource>();
    voice->playOnAwake = false;
    zebra->roarSound = AudioClip::FromSamples("roar", std::vector<float>(2205, 0.2f), 22050);
    zebra->Start();  // finds the voice added after it started
    auto& audio = t.engine().GetService<AudioSystem>();
    audio.ClearPlays();
    // Both attacks come without a frame between them, so the second must roar even though the
    // first 0.1 s clip has not ended.
    zebra->Attack();
    zebra->Attack();
    ASSERT_EQ(audio.plays().size(), 2u);
    EXPECT_EQ(audio.plays()[0].clip, "roar");
    EXPECT_TRUE(voice->isPlaying());
}

}  // namespace
