// The robot on foot: camera-relative requests, turning on the spot, root-motion walking, jumps with
// the ground check, the dash, and the aim-mode walk.
#include "PlayerKit.h"

#include "platform/animation/AnimationClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Time.h"
#include "platform/input/DeviceInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"

using namespace engine;
using playerkit::kFrame;

namespace {

class Locomotion : public playerkit::PlayerTest {
protected:
    // Forward metres per second of a locomotion clip's root motion.
    static float ClipSpeed(const char* name) {
        auto clip = Assets::Load<AnimationClip>(std::string("models/robots/RobotClips.gltf#") + name);
        const auto& ch = clip->channels[size_t(clip->FindChannel("Hips", AnimationClip::Path::Translation))];
        // Average speed from the first to the last sample of the hips. Height is dropped, so the
        // bob of the stride does not count as distance.
        Vector3 a = ch.SampleVector(0.f), b = ch.SampleVector(clip->length);
        return glm::length(Vector3(b.x - a.x, 0, b.z - a.z)) / clip->length;
    }
};

// Both angles are yaws in degrees about the vertical axis.
struct HeadingCase {
    float robotYaw;
    float cameraYaw;
};
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << "robot " << c.robotYaw << ", camera " << c.cameraYaw; }

class CameraRelative : public Locomotion, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(CameraRelative, TheSameStickInputAsksForTheCamerasFlatForwardWhateverTheRobotsHeading) {
    Ground();
    playerkit::Robot r = SpawnRobot({0, 0, 0}, GetParam().robotYaw);
    GameObject* cam = t.scene().CreateObject("Camera");
    cam->transform().SetRotation(Quat::Euler(25, GetParam().cameraYaw, 0));  // looks down: flattened away
    r.input->m_Cam = &cam->transform();
    Virtual().SetAxis("Vertical", 1);
    Step();
    // The expected direction uses the camera's yaw alone. Leaving the 25 degree pitch in the
    // request would shorten its flat part and give it a downward one.
    Vector3 expected = Quat::Euler(0, GetParam().cameraYaw, 0) * Vector3(0, 0, 1);
    EXPECT_NEAR(r.input->m_Move.x, expected.x, 1e-4f);
    EXPECT_NEAR(r.input->m_Move.y, 0.f, 1e-4f);
    EXPECT_NEAR(r.input->m_Move.z, expected.z, 1e-4f);
    // The character turns towards that direction: the turn request is the angle between them.
    float turn = Mathf::DeltaAngle(GetParam().robotYaw, GetParam().cameraYaw) * Mathf::Deg2Rad;
    // DeltaAngle takes the short way round. Robot 170 with camera -40 differ by -210 degrees,
    // which wraps to +150, so the robot should ask for about 2.62 rad.
    EXPECT_NEAR(r.character->m_TurnAmount, turn, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Headings, CameraRelative,
                         ::testing::Values(HeadingCase{0, 0}, HeadingCase{90, 0}, HeadingCase{-135, 30},
                                           HeadingCase{170, -40}, HeadingCase{45, 45}));

TEST_F(Locomotion, WithoutACameraTheAxesMoveAlongTheWorldAxes) {
    Ground();
    // The robot faces +X, so a request taken relative to its own heading would swap the axes and
    // fail the checks below.
    playerkit::Robot r = SpawnRobot({0, 0, 0}, 90);
    Virtual().SetAxis("Vertical", 0.5f);
    Virtual().SetAxis("Horizontal", -0.25f);
    Step();
    EXPECT_NEAR(r.input->m_Move.x, -0.25f, 1e-5f);
    EXPECT_NEAR(r.input->m_Move.z, 0.5f, 1e-5f);
}

TEST_F(Locomotion, ADiagonalRequestIsNormalisedBeforeUse) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    Virtual().SetAxis("Vertical", 1);
    Virtual().SetAxis("Horizontal", 1);
    Step();
    // The input component keeps the raw request, of length sqrt(2) or about 1.414. The normalising
    // shows only in the character's turn and forward amounts.
    EXPECT_GT(glm::length(r.input->m_Move), 1.4f);
    // Normalised: 45 degrees off the robot's forward, forward part cos 45 = 0.707.
    EXPECT_NEAR(r.character->m_TurnAmount, Mathf::PI / 4, 1e-3f);
    EXPECT_NEAR(r.character->m_ForwardAmount, std::sqrt(0.5f), 1e-3f);
}

TEST_F(Locomotion, TheTouchAxisTurnsTheRobotOnTheSpotOnlyWithoutForwardInput) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    // Degrees per second, so the one-second measurement further down should see a quarter turn.
    r.input->rotationSpeed = 90;
    RunFor(0.5f);
    Touch().SetAxis("Horizontal", 1);
    Virtual().SetAxis("Vertical", 0.2f);  // straight ahead: the request itself asks for no turn
    RunFor(0.5f);
    EXPECT_NEAR(playerkit::YawOf(r.root->transform()), 0.f, 0.5f);

    Virtual().SetAxis("Vertical", 0);
    RunFor(0.5f);  // the walk winds down
    // The touch axis has been turning the robot while the walk wound down, so the turn is measured
    // from the yaw reached here and not from 0.
    float before = playerkit::YawOf(r.root->transform());
    Vector3 start = r.root->transform().position();
    RunFor(1.f);
    EXPECT_NEAR(Mathf::DeltaAngle(before, playerkit::YawOf(r.root->transform())), 90.f, 2.f);
    EXPECT_LT(Vec3::Distance(start, r.root->transform().position()), 0.05f);  // turning, not walking
}

TEST_F(Locomotion, HoldingForwardRunsAtTheRunClipsSpeedAndReleasingStops) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    RunFor(0.5f);
    Virtual().SetAxis("Vertical", 1);
    // Two seconds let the forward blend settle, so the velocity read next is the steady run and
    // not the speeding up.
    RunFor(2.f);
    float speed = r.body->velocity().z;
    EXPECT_NEAR(speed, ClipSpeed("Run") * r.character->m_MoveSpeedMultiplier, 0.15f);
    EXPECT_NEAR(r.root->transform().position().x, 0.f, 0.01f);
    Virtual().SetAxis("Vertical", 0);
    RunFor(1.f);
    // The stopping place is taken one second after release. The next second then measures only
    // leftover drift, not the distance needed to slow down.
    Vector3 stopped = r.root->transform().position();
    RunFor(1.f);
    EXPECT_LT(Vec3::Distance(stopped, r.root->transform().position()), 0.02f);
    EXPECT_NEAR(r.animator->GetFloat("Forward"), 0.f, 0.01f);
}

TEST_F(Locomotion, HalfStickWalksAtTheWalkClipsSpeed) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    RunFor(0.5f);
    // Same set-up as the full-stick run, but half the axis must settle on the walk clip instead of
    // a blend near the run.
    Virtual().SetAxis("Vertical", 0.5f);
    RunFor(2.f);
    EXPECT_NEAR(r.body->velocity().z, ClipSpeed("Walk"), 0.1f);
}

// How often `clip` has been started since the play log was cleared.
int Plays(const char* clip) {
    int n = 0;
    for (const auto& p : Engine::Current().GetService<AudioSystem>().plays()) n += p.clip == clip;
    return n;
}

TEST_F(Locomotion, AJumpSoundsAsItLeavesTheGroundAndAgainAsItLandsButBeingPlacedIsSilent) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    // Without both sounds assigned, the zero counts below would pass for the wrong reason, so the
    // test stops here.
    ASSERT_TRUE(r.character->jumpSound && r.character->landSound) << "the robot's template names both";
    RunFor(0.5f);
    EXPECT_EQ(Plays("sounds/jump.wav"), 0);
    EXPECT_EQ(Plays("sounds/land.wav"), 0) << "put on the ground is not a landing";
    Virtual().Press("Jump");
    Step();
    Virtual().Release("Jump");
    Step(2);
    EXPECT_EQ(Plays("sounds/jump.wav"), 1);
    EXPECT_EQ(Plays("sounds/land.wav"), 0) << "still in the air";
    // At most 200 frames of 0.02 s, or 4 s. A robot that never lands then fails the assertion
    // below instead of looping for ever.
    for (int i = 0; i < 200 && !r.character->m_IsGrounded; ++i) Step();
    ASSERT_TRUE(r.character->m_IsGrounded);
    // One more frame after the ground flag returns, so the landing sound has had its turn before
    // it is counted.
    Step();
    EXPECT_EQ(Plays("sounds/land.wav"), 1);
    RunFor(1.f);
    EXPECT_EQ(Plays("sounds/land.wav"), 1) << "standing on makes no more landings";
    EXPECT_EQ(Plays("sounds/jump.wav"), 1);
}

TEST_F(Locomotion, AJumpFromTheGroundedStateLeavesTheGroundWithItsPowerAndLandsAgain) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    RunFor(0.5f);
    ASSERT_TRUE(r.character->m_IsGrounded);
    Virtual().Press("Jump");
    Step();
    Virtual().Release("Jump");
    Step();  // the request reaches the character in the next physics step
    EXPECT_FALSE(r.character->m_IsGrounded);
    // Root motion is off in the air, so the velocity from the jump carries the body and not the
    // animation.
    EXPECT_FALSE(r.animator->applyRootMotion);
    float vy = r.body->velocity().y;
    // The speed is read after the physics step of the take-off, so up to 1 m/s may already be lost
    // to gravity, but it may not exceed the jump power.
    EXPECT_GT(vy, r.character->m_JumpPower - 1.f);
    EXPECT_LE(vy, r.character->m_JumpPower);

    float peak = 0;
    bool landed = false;
    for (int i = 0; i < 200 && !landed; ++i) {
        Step();
        // The peak is sampled once per frame, after the take-off speed was read, which is part of
        // why the height check below needs a loose tolerance.
        peak = std::max(peak, r.root->transform().position().y);
        landed = r.character->m_IsGrounded;
    }
    EXPECT_TRUE(landed);
    // With twice the world's gravity while airborne: v² / (2 · 2g).
    float g = -Physics::gravity().y;
    // Works from the measured take-off speed, not from m_JumpPower. For example, 6 m/s with g at
    // 9.81 gives 36 / 39.24, about 0.92 m.
    EXPECT_NEAR(peak, vy * vy / (4 * g), 0.35f);
    RunFor(0.5f);
    EXPECT_TRUE(r.character->m_IsGrounded);
    EXPECT_NEAR(r.root->transform().position().y, 0.f, 0.05f);
    EXPECT_TRUE(r.animator->GetBool("OnGround"));
}

TEST_F(Locomotion, EveryJumpRequestDashesForwardAndInTheAirItIsOnlyADash) {
    Ground();
    // Facing +X puts the dash in the x velocity, apart from the vertical speed of the jump.
    playerkit::Robot r = SpawnRobot({0, 0, 0}, 90);  // facing +X
    RunFor(0.5f);
    Virtual().Press("Jump");
    Step();
    Virtual().Release("Jump");
    Step();
    // 500 m/s² for one 0.02 s physics step.
    EXPECT_NEAR(r.body->velocity().x, ThirdPersonUserControl::k_DashAcceleration * Time::fixedDeltaTime, 0.5f);
    RunFor(0.2f);
    // The second press must come in mid-air. Had the robot landed already, it would be an ordinary
    // jump and the checks below would prove nothing.
    ASSERT_FALSE(r.character->m_IsGrounded);
    float vyBefore = r.body->velocity().y;
    float vxBefore = r.body->velocity().x;
    Virtual().Press("Jump");
    Step();
    Virtual().Release("Jump");
    Step();
    // The gain is compared, not the speed, because the body still carries the first dash. 500 m/s²
    // over 0.02 s adds about 10 m/s each time.
    EXPECT_NEAR(r.body->velocity().x - vxBefore, ThirdPersonUserControl::k_DashAcceleration * Time::fixedDeltaTime, 0.5f);
    EXPECT_LT(r.body->velocity().y, vyBefore);  // no second jump: gravity keeps pulling
}

TEST_F(Locomotion, GroundOnALayerOutsideTheMaskIsNoGroundAndTheRobotFallsWithExtraGravity) {
    Ground(/*layer=*/4);
    playerkit::Robot r = SpawnRobot({0, 5, 0});
    // The mask holds only bit 0 and the ground is on layer 4, bit value 16, so the two share no
    // bit.
    r.character->Mask = 1 << 0;
    Step();
    // The start speed is taken after one step, so the acceleration comes from the change over the
    // next 0.2 s and not from how the body was spawned.
    float v0 = r.body->velocity().y;
    RunFor(0.2f);
    EXPECT_FALSE(r.character->m_IsGrounded);
    float g = -Physics::gravity().y;
    // The extra force doubles gravity for the body's mass of 1.
    EXPECT_NEAR((r.body->velocity().y - v0) / 0.2f, -2 * g, 1.5f);
}

TEST_F(Locomotion, AimModePullingBackBacksAwayAtSevenTenthsOfTheWalkFacingForward) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    GameObject* cam = t.scene().CreateObject("Camera");
    cam->transform().SetRotation(Quat::Euler(10, 0, 0));
    r.input->m_Cam = &cam->transform();
    // Turning horizontal input off is what puts the robot into aim mode.
    r.input->takeHorizontalInput = false;
    RunFor(0.5f);
    Virtual().SetAxis("Vertical", -1);
    RunFor(2.f);
    // The request is always forwards and at most 0.6.
    EXPECT_NEAR(r.input->m_Move.z, 0.6f, 1e-4f);
    EXPECT_NEAR(r.character->m_ForwardAmount, 0.6f, 1e-3f);
    EXPECT_FLOAT_EQ(r.animator->speed, 0.8f);
    EXPECT_LT(r.body->velocity().z, -0.3f);
    EXPECT_NEAR(playerkit::YawOf(r.root->transform()), 0.f, 0.5f);
    float back = r.body->velocity().z;

    Virtual().SetAxis("Vertical", 1);
    RunFor(1.f);
    // The speed measured going back is negative, so its negation is the same pace forwards. Both
    // directions must match even though the stick went from -1 to 1.
    EXPECT_NEAR(r.body->velocity().z, -back, 0.1f);  // +0.7 of the same walk
    EXPECT_FLOAT_EQ(r.animator->speed, 0.8f);

    r.input->takeHorizontalInput = true;
    RunFor(0.2f);
    // The stick is still held forward here, so only leaving aim mode can have given the animator
    // its normal speed back.
    EXPECT_FLOAT_EQ(r.animator->speed, r.character->m_AnimSpeedMultiplier);
}

TEST_F(Locomotion, AimModeIgnoresTheHorizontalAxis) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    r.input->takeHorizontalInput = false;
    Virtual().SetAxis("Horizontal", 1);
    RunFor(0.5f);
    // The axis is dropped as it is read, so h itself is zero and not merely unused in the move.
    EXPECT_EQ(r.input->h, 0.f);
    EXPECT_NEAR(r.input->m_Move.x, 0.f, 1e-6f);
}

TEST_F(Locomotion, StartFreezesTheBodysRotation) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    Step();
    // Physics may not tip or spin the body; turning is left to the character's own code.
    EXPECT_EQ(r.body->constraints, FreezeRotationX | FreezeRotationY | FreezeRotationZ);
    EXPECT_FLOAT_EQ(r.character->m_OrigGroundCheckDistance, r.character->m_GroundCheckDistance);
}

TEST_F(Locomotion, CrouchingHalvesTheCapsuleAndStandsUpOnlyWithRoomAbove) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    auto* capsule = r.root->GetComponent<CapsuleCollider>();
    RunFor(0.3f);
    // The standing height is the reference for every later check, so it is read before the crouch
    // key goes down.
    float height = capsule->height;
    t.engine().GetService<DeviceInput>().QueueKey(KeyCode::C, true);
    RunFor(0.1f);
    EXPECT_TRUE(r.character->m_Crouching);
    EXPECT_FLOAT_EQ(capsule->height, height / 2);
    // A low ceiling over the crouching robot keeps it down after the key is let go.
    GameObject* roof = t.scene().CreateObject("Roof");
    // The box is 0.2 thick and centred at 1.6, so its underside is at 1.5 m: clear of the halved
    // capsule but in the way of the full one.
    roof->transform().SetPosition({0, 1.6f, 0});
    roof->AddComponent<BoxCollider>()->SetSize({4, 0.2f, 4});
    t.engine().GetService<DeviceInput>().QueueKey(KeyCode::C, false);
    RunFor(0.1f);
    EXPECT_TRUE(r.character->m_Crouching);
    EXPECT_FLOAT_EQ(capsule->height, height / 2);
    // Removed at once and not at the end of a frame, so the next step already finds the room above
    // free. The key is up by now, so the robot stands without new input.
    t.scene().DestroyImmediate(roof);
    RunFor(0.1f);
    EXPECT_FALSE(r.character->m_Crouching);
    EXPECT_FLOAT_EQ(capsule->height, height);
}

}  // namespace
