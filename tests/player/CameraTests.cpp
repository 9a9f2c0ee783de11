// The follow camera, camera shakes, hand IK and the look-at helper.
#include "PlayerKit.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/BlastShake.h"
#include "player/LookAtTarget.h"

using namespace engine;

namespace {

// Checks how the camera rig is placed, shaken and aimed, and how the robot's hands hold the gun.
// The follow tests build a bare rig with a pivot and a camera under it, let frames run and compare
// the rig's transform with the target's. Shakes act on that same rig, so some tests first let the
// rig settle and record its place as a baseline. The hand test needs a full robot and a camera,
// and reads the goals and weights back from its animator.
struct FovCase {
    float speed;
    float fov;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of FovCase.
// Failures then show the speed instead of raw bytes.
void PrintTo(const FovCase& c, std::ostream* os) { *os << "speed " << c.speed; }

class FieldOfView : public ::testing::TestWithParam<FovCase> {};

TEST_P(FieldOfView, WidensWithTheSpeedFigureBetween60And90Degrees) {
    EXPECT_FLOAT_EQ(FollowCamera::FieldOfViewFor(GetParam().speed), GetParam().fov);
}

// From 60 degrees the view gains 1 degree per 10 of speed: 100 gives 70 and 300 gives 90. Speed
// -50 would give 55 and 450 would give 105, so these two rows test the lower and upper limits.
INSTANTIATE_TEST_SUITE_P(Speeds, FieldOfView,
                         ::testing::Values(FovCase{0, 60}, FovCase{100, 70}, FovCase{-50, 60}, FovCase{300, 90},
                                           FovCase{450, 90}));

class Follow : public playerkit::PlayerTest {
protected:
    // A bare rig following a plain object (no robot): the rig, a pivot child and its camera.
    FollowCamera* Rig(GameObject* target) {
        GameObject* rig = t.scene().CreateObject("Rig");
        GameObject* pivot = t.scene().CreateObject("Pivot", &rig->transform());
        cam = t.scene().CreateObject("Camera", &pivot->transform())->AddComponent<Camera>();
        auto* f = rig->AddComponent<FollowCamera>();
        // Set before the first step, so the rig has its target from its first frame.
        f->Target = target;
        return f;
    }
    Camera* cam = nullptr;
};

TEST_F(Follow, StandsBehindAndAboveTheTargetAtTheFullDistanceWithTheDefaultMask) {
    GameObject* target = t.scene().CreateObject("Target");
    target->transform().SetPositionAndRotation({3, 0, 4}, Quat::Euler(0, 90, 0));
    FollowCamera* f = Rig(target);
    Ground();
    GameObject* wall = t.scene().CreateObject("Wall");
    wall->transform().SetPosition({1, 1, 4});
    wall->AddComponent<BoxCollider>()->SetSize({0.2f, 4, 4});  // behind the target, but no layer blocks
    f->yVelocity = 0;
    RunFor(3.f);  // the yaw settles
    Transform& rig = f->transform();
    // The point the rig looks at is the target's position raised by the rig's height, and the
    // distance is measured from there.
    Vector3 pivot = Vector3(3, f->height, 4);
    EXPECT_NEAR(Vec3::Distance(rig.position(), pivot), f->distance, 1e-3f);
    EXPECT_NEAR(rig.eulerAngles().x, f->Angle, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(rig.eulerAngles().y, 90.f), 0.f, 0.05f);
    EXPECT_GT(rig.position().y, pivot.y);  // looking down on it
    EXPECT_LT(rig.position().x, pivot.x);  // behind a target that faces +X
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.f);
}

TEST_F(Follow, AnObjectOnABlockingLayerPullsTheRigInFrontOfIt) {
    GameObject* target = t.scene().CreateObject("Target");
    FollowCamera* f = Rig(target);
    // With no pitch the line of sight runs level, straight back along -Z, so the wall's distance
    // can be read off its z.
    f->Angle = 0;
    // The mask holds one bit per layer while an object holds a layer number: 1 << 3 is the bit
    // that matches layer 3.
    f->lineOfSightMask = 1 << 3;
    GameObject* wall = t.scene().CreateObject("Wall");
    wall->layer = 3;
    // Centre at -2.1 with a depth of 0.2 puts the near face at -2.1 + 0.1 = -2, hence the 2 units
    // expected below.
    wall->transform().SetPosition({0, f->height, -2.1f});
    wall->AddComponent<BoxCollider>()->SetSize({4, 4, 0.2f});  // its face 2 units behind the pivot
    Step(2);
    EXPECT_NEAR(Vec3::Distance(f->transform().position(), Vector3(0, f->height, 0)), 2.f, 1e-3f);
    EXPECT_NEAR(f->AdjustLineOfSight(Vector3(0, f->height, 0), Vector3(0, 0, -1)), 2.f, 1e-3f);
    wall->layer = 4;  // no longer on the mask
    // No frame runs before the next query, so the changed wall is passed on to physics by hand.
    Physics::SyncTransforms();
    EXPECT_FLOAT_EQ(f->AdjustLineOfSight(Vector3(0, f->height, 0), Vector3(0, 0, -1)), f->distance);
}

TEST_F(Follow, KeepsItsPitchWhenTheTargetWalksOnASlope) {
    GameObject* target = t.scene().CreateObject("Target");
    target->transform().SetRotation(Quat::Euler(-25, 0, 10));  // nose up a slope, leaning
    FollowCamera* f = Rig(target);
    Step(10);
    // The target's own pitch of -25 and roll of 10 must not show here; the rig takes neither.
    EXPECT_NEAR(f->transform().eulerAngles().x, 20.f, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(f->transform().eulerAngles().z, 0.f), 0.f, 1e-3f);
}

TEST_F(Follow, ItsYawLagsTheTargetAndTurnsTheShorterWay) {
    GameObject* target = t.scene().CreateObject("Target");
    FollowCamera* f = Rig(target);
    Step(5);
    target->transform().SetRotation(Quat::Euler(0, -100, 0));
    Step();
    // An Euler angle may read 350 where -10 is meant; DeltaAngle folds it into -180 to 180, so the
    // sign tells the direction of the turn.
    float yaw = Mathf::DeltaAngle(0.f, f->transform().eulerAngles().y);
    EXPECT_LT(yaw, 0.f);     // turning towards -100 through -1, -2 ... not through +180
    EXPECT_GT(yaw, -100.f);  // not there yet: smoothed
    RunFor(3.f);
    EXPECT_NEAR(Mathf::DeltaAngle(f->transform().eulerAngles().y, -100.f), 0.f, 0.1f);
}

TEST_F(Follow, SwitchOnePutsTheRigOnTheFirstFixedViewInTheSameFrame) {
    GameObject* target = t.scene().CreateObject("Target");
    FollowCamera* f = Rig(target);
    GameObject* view = t.scene().CreateObject("View");
    view->transform().SetPositionAndRotation({10, 8, -3}, Quat::Euler(30, 45, 0));
    f->cameraSwitchView.push_back(&view->transform());
    Step();
    // Switch counts from 1, so 1 picks the first entry of cameraSwitchView.
    f->Switch = 1;
    Step();
    // The position is compared exactly because it jumps within the one step, while the rotation
    // below still has a gap to close.
    EXPECT_EQ(f->transform().position(), Vector3(10, 8, -3));
    float before = Quat::Angle(f->transform().rotation(), view->transform().rotation());
    EXPECT_GT(before, 0.f);  // the rotation eases over
    RunFor(2.f);
    EXPECT_LT(Quat::Angle(f->transform().rotation(), view->transform().rotation()), 0.1f);
}

TEST_F(Follow, ShakesAddUpForTheirDurationPlusOneFrame) {
    GameObject* o = t.scene().CreateObject("Rig");
    // No follow camera puts this object back, so the nudges pile up and each move is measured from
    // the frame before, not from the start.
    auto* shake = o->AddComponent<ShakeObject>();
    Step();
    shake->ShakeCamera(0.08f, 0.1f);
    int moved = 0;
    Vector3 last = o->transform().position();
    for (int i = 0; i < 12; ++i) {
        Step();
        Vector3 now = o->transform().position();
        float step = glm::length(now - last);
        EXPECT_LE(step, 0.08f + 1e-5f);
        EXPECT_FLOAT_EQ(now.z, last.z);  // only x and y
        if (step > 0) ++moved;
        last = now;
    }
    // The timer passes about 0.1, 0.08, 0.06, 0.04, 0.02 and 0, which makes six moves; the other
    // six of the twelve frames stand still.
    EXPECT_EQ(moved, 6);  // 0.1 s of 0.02 s frames while the timer is not below 0, plus one
    shake->ShakeCamera(0.2f, 1.f);
    // The new shake's figures read exactly as passed: nothing of the finished shake is added to
    // them.
    EXPECT_FLOAT_EQ(shake->shakeTimer, 1.f);
    EXPECT_FLOAT_EQ(shake->shakeAmount, 0.2f);
}

TEST_F(Follow, AShakeShowsWhileFollowingAndTheRigSettlesBackOnItsPlace) {
    GameObject* target = t.scene().CreateObject("Target");
    FollowCamera* f = Rig(target);
    auto* shake = f->gameObject().AddComponent<ShakeObject>();
    // The rig must have come to rest before its place is recorded, or its own smoothing would be
    // taken for shaking.
    RunFor(1.f);
    const Vector3 placed = f->transform().position();
    shake->ShakeCamera(0.3f, 0.1f);
    int off = 0;
    for (int i = 0; i < 6; ++i) {
        Step();
        Vector3 d = f->transform().position() - placed;
        // Following places the rig anew each frame, so the offset from the resting place stays
        // within one nudge, unlike on the bare object above.
        EXPECT_LE(glm::length(d), 0.3f + 1e-5f) << "one frame's nudge, not a sum of them";
        EXPECT_NEAR(d.z, 0.f, 1e-5f);
        off += glm::length(d) > 1e-4f;
    }
    EXPECT_GE(off, 4) << "the nudges are not covered by the follow placement";
    // Eight frames of 0.02 s make 0.16 s, past the shake's 0.1 s, so no nudge is left.
    Step(2);
    EXPECT_NEAR(Vec3::Distance(f->transform().position(), placed), 0.f, 1e-5f);
}

TEST_F(Follow, ABlastShakesTheMainCameraByHowCloseItIs) {
    GameObject* target = t.scene().CreateObject("Target");
    FollowCamera* f = Rig(target);
    // The blast looks for the camera with this tag, while the shake component sits on the rig two
    // levels above it.
    cam->gameObject().SetTag("MainCamera");
    auto* shake = f->gameObject().AddComponent<ShakeObject>();
    RunFor(0.5f);
    const Vector3 eye = cam->transform().position();
    struct Case {
        // The strength falls off in a straight line: 0.3 * (1 - 17.5 / 35) = 0.15. At 80 the same
        // sum would be negative, and 0 is expected instead.
        float distance, amount;  // BlastShake defaults: power 0.3, radius 35
    } cases[] = {{0.f, 0.3f}, {17.5f, 0.15f}, {35.f, 0.f}, {80.f, 0.f}};
    for (const Case& c : cases) {
        // Clears what the previous blast left, so the two cases out of range are seen to start no
        // shake of their own.
        shake->shakeTimer = -1.f;
        shake->shakeAmount = 0.f;
        GameObject* blast = t.scene().CreateObject("Blast");
        blast->transform().SetPosition(eye + Vector3(c.distance, 0, 0));
        blast->AddComponent<BlastShake>();
        Step();
        EXPECT_NEAR(shake->shakeAmount, c.amount, 1e-4f) << c.distance << " m away";
        EXPECT_EQ(shake->shakeTimer > 0.f, c.amount > 0.f) << c.distance << " m away";
        t.scene().DestroyImmediate(blast);
    }
    // A pool filling up at load switches its blasts on and off in one frame: no shake.
    shake->shakeTimer = -1.f;
    GameObject* pooled = t.scene().CreateObject("Pooled");
    pooled->transform().SetPosition(eye);
    pooled->AddComponent<BlastShake>();
    // Switched off before any step, so the blast is never active during a frame.
    pooled->SetActive(false);
    Step(3);
    EXPECT_LT(shake->shakeTimer, 0.f);
}

TEST_F(Follow, LookAtTargetTrailsItsTargetAndFacesTheTrailingPoint) {
    GameObject* target = t.scene().CreateObject("Target");
    target->transform().SetPosition({10, 0, 0});
    GameObject* looker = t.scene().CreateObject("Looker");
    looker->transform().SetPosition({0, 0, -10});
    auto* look = looker->AddComponent<LookAtTarget>();
    look->_target = &target->transform();
    look->_speed = 1;
    Step();
    // One frame of 0.02 s closes 2 % of the gap from (0, 0, 0).
    EXPECT_NEAR(look->_lookAtTarget.x, 0.2f, 1e-4f);
    Vector3 toPoint = Vec3::Normalized(look->_lookAtTarget - looker->transform().position());
    // The looker faces the trailing point, about 1 degree off straight ahead. Facing the target
    // itself would be 45 degrees off and give a dot product near 0.72.
    EXPECT_GT(glm::dot(looker->transform().forward(), toPoint), 0.9999f);
}

class HandIK : public playerkit::PlayerTest {};

TEST_F(HandIK, TheHandGoalsAreSetOnlyWhileAimingAndLetGoOnTheNextPass) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    // The variable is never read, but the camera must exist before aim mode starts.
    [[maybe_unused]] playerkit::CameraRig c = SpawnCamera(r);  // aim mode looks through it
    Step(2);
    EXPECT_EQ(r.animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.f);
    EXPECT_EQ(r.animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.f);

    r.controller->GroundShootingMode();
    Step();
    const IK& left = r.ik->LeftHandIK;
    const IK& right = r.ik->RightHandIK;
    EXPECT_FLOAT_EQ(r.animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), left.PositionWeight);
    EXPECT_FLOAT_EQ(r.animator->GetIKRotationWeight(AvatarIKGoal::LeftHand), left.RotationWeight);
    EXPECT_FLOAT_EQ(r.animator->GetIKPositionWeight(AvatarIKGoal::RightHand), right.PositionWeight);
    // The goals are the targets' poses of the IK pass; the upper-body bend after it moves the gun a little.
    EXPECT_LT(Vec3::Distance(r.animator->GetIKPosition(AvatarIKGoal::RightHand), right.Target->position()), 0.01f);
    EXPECT_LT(Quat::Angle(r.animator->GetIKRotation(AvatarIKGoal::LeftHand), left.Target->rotation()), 1.f);
    // The solved right hand reaches its goal on the gun.
    Transform* hand = r.root->transform().Find("Hand.R");
    ASSERT_NE(hand, nullptr);
    // Measures the hand bone after solving, not the goal handed to the animator, so the looser
    // 0.05 allows for the solver and the later bend.
    EXPECT_LT(Vec3::Distance(hand->position(), right.Target->position()), 0.05f);

    // The same call switches aim mode off again, and one step is enough for the weights to return
    // to 0.
    r.controller->GroundShootingMode();
    Step();
    EXPECT_EQ(r.animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.f);
    EXPECT_EQ(r.animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 0.f);
}

}  // namespace
