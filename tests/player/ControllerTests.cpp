// The robot controller: fire button to animation parameters, the attack-type selector and its
// controls, hit-box gathering on enable, the aim ray with the crosshair and the gun, the bend.
#include <optional>
#include <set>

#include "PlayerKit.h"

#include "platform/input/CameraLook.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "player/HitBoxDamage.h"

using namespace engine;

namespace {

// Selector and AimRay derive from this fixture as well, so they share the robot, camera and input
// helpers that come with PlayerTest.
class Controller : public playerkit::PlayerTest {
protected:
    // It returns a plain object with no button component on it. Its name hides the engine's Button
    // type inside the fixture, which is why a test that needs the component writes engine::Button
    // in full.
    GameObject* Button(const char* name) { return t.scene().CreateObject(name); }
};

TEST_F(Controller, HoldingFireAsAMeleeRobotKeepsMeleeOnAndRedrawsSpecialEveryFrame) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    Step();
    // The virtual button stays down until Release, so one press covers all forty frames of the
    // loop.
    Virtual().Press("FireBullets");
    std::set<int> specials;
    for (int i = 0; i < 40; ++i) {
        Step();
        EXPECT_TRUE(r.animator->GetBool("Melee"));
        int special = r.animator->GetInteger("Special");
        EXPECT_GE(special, 0);
        EXPECT_LE(special, 9);
        specials.insert(special);
    }
    // Forty even draws from ten values practically never give fewer than five different ones,
    // while a value drawn once per press would leave a single entry in the set.
    EXPECT_GE(specials.size(), 5u);  // drawn anew each frame
    EXPECT_FALSE(r.animator->GetBool("Sword"));
    Virtual().Release("FireBullets");
    Step();
    EXPECT_FALSE(r.animator->GetBool("Melee"));
}

TEST_F(Controller, HoldingFireAsASwordRobotDrivesSwordAndAsAGunRobotOnlyRedrawsSpecial) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    Step();
    // Attack is assigned directly instead of through UpdateEnum, so the shown controls and aim
    // mode are left alone and only the fire handling is under test.
    r.controller->Attack = PlayerController::AttackType::Sword;
    Virtual().Press("FireBullets");
    Step(2);
    EXPECT_TRUE(r.animator->GetBool("Sword"));
    EXPECT_FALSE(r.animator->GetBool("Melee"));
    Virtual().Release("FireBullets");
    Step();
    EXPECT_FALSE(r.animator->GetBool("Sword"));

    // The button was released and Sword seen to clear before this switch, so the false values at
    // the end mean that the gun type sets neither flag while fire is held.
    r.controller->Attack = PlayerController::AttackType::Shoot;
    Virtual().Press("FireBullets");
    std::set<int> specials;
    for (int i = 0; i < 30; ++i) {
        Step();
        specials.insert(r.animator->GetInteger("Special"));
    }
    EXPECT_GE(specials.size(), 5u);
    EXPECT_FALSE(r.animator->GetBool("Melee"));
    EXPECT_FALSE(r.animator->GetBool("Sword"));
}

TEST_F(Controller, ReleasingFireDuringABurstStopsFiring) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    Step();
    r.controller->Attack = PlayerController::AttackType::Shoot;
    // The call raises both the flag and the animator parameter at once, without a frame passing.
    // The next frame finds the fire button up and clears both, so a burst lasts only while the
    // button is held.
    r.controller->ShootBullet();
    EXPECT_TRUE(r.controller->groundShooting);
    EXPECT_TRUE(r.animator->GetBool("Shoot"));
    Step();  // FireBullets is not held
    EXPECT_FALSE(r.controller->groundShooting);
    EXPECT_FALSE(r.animator->GetBool("Shoot"));
}

struct SelectorCase {
    int index;
    PlayerController::AttackType expected;
};
// GoogleTest finds this overload through the argument's type and uses it to describe the parameter
// in failure messages. It has to stay in the same namespace as SelectorCase.
void PrintTo(const SelectorCase& c, std::ostream* os) { *os << "index " << c.index; }

class Selector : public Controller, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(Selector, AnIndexZeroToTwoBecomesTheTypeAndOthersChangeNothing) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    Step();
    // Starting from Sword makes a rejected index visible: 3 and -1 must leave Sword in place,
    // while 0 and 1 must replace it.
    r.controller->Attack = PlayerController::AttackType::Sword;
    r.controller->UpdateEnum(GetParam().index);
    EXPECT_EQ(r.controller->Attack, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Indices, Selector,
                         ::testing::Values(SelectorCase{0, PlayerController::AttackType::Melee},
                                           SelectorCase{1, PlayerController::AttackType::Shoot},
                                           SelectorCase{2, PlayerController::AttackType::Sword},
                                           SelectorCase{3, PlayerController::AttackType::Sword},
                                           SelectorCase{-1, PlayerController::AttackType::Sword}));

TEST_F(Controller, ChoosingAnyTypeWhileAimingLeavesAimMode) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    playerkit::CameraRig c = SpawnCamera(r);
    Step();
    // Aim mode switches off the camera's follow and the robot's horizontal input. Both are checked
    // here first, so the later checks prove that UpdateEnum restored them.
    r.controller->GroundShootingMode();
    ASSERT_TRUE(r.controller->shootingMode);
    EXPECT_FALSE(c.follow->enabled());
    EXPECT_FALSE(r.input->takeHorizontalInput);
    r.controller->UpdateEnum(2);
    EXPECT_FALSE(r.controller->shootingMode);
    EXPECT_TRUE(c.follow->enabled());
    EXPECT_TRUE(r.input->takeHorizontalInput);
    EXPECT_FALSE(r.animator->GetBool("Aim"));
}

TEST_F(Controller, TheControlsFollowTheAttackType) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    GameObject* punch = Button("Punch");
    GameObject* fire = Button("Fire");
    GameObject* toggle = Button("Toggle");
    auto* toggleButton = toggle->AddComponent<engine::Button>();
    r.controller->PunchButton = punch;
    r.controller->FireBulletButton = fire;
    r.controller->fireModeBtn = toggleButton;
    // The fire button starts hidden, so the check after choosing Shoot passes only if something
    // has shown it again.
    fire->SetActive(false);
    Step();
    GameObject* sword = r.controller->Sword.get();
    ASSERT_NE(sword, nullptr);

    // The three choices run one after another on the same objects, and the checks depend on what
    // the choice before left behind. The punch button that Shoot must hide, for example, is still
    // showing from Melee.
    r.controller->UpdateEnum(2);  // Sword
    EXPECT_FALSE(toggle->activeSelf());
    EXPECT_TRUE(punch->activeSelf());
    EXPECT_TRUE(sword->activeSelf());
    r.controller->UpdateEnum(0);  // Melee: the toggle is not named, it stays as it was
    EXPECT_TRUE(punch->activeSelf());
    EXPECT_FALSE(sword->activeSelf());
    EXPECT_FALSE(toggle->activeSelf());
    r.controller->UpdateEnum(1);  // Shoot
    EXPECT_TRUE(fire->activeSelf());
    EXPECT_FALSE(punch->activeSelf());
    EXPECT_FALSE(sword->activeSelf());
}

TEST_F(Controller, EnablingShowsTheControlsAndSwitchesEveryHitBoxOff) {
    Ground();
    playerkit::Robot r = SpawnRobot();
    GameObject* model = &r.root->transform().GetChild(0)->gameObject();
    std::vector<SphereCollider*> boxes;
    for (ColliderType type : {ColliderType::RightHand, ColliderType::LeftKick, ColliderType::Sword}) {
        GameObject* hb = t.scene().CreateObject("HitBox", &model->transform());
        auto* c = hb->AddComponent<SphereCollider>();
        c->isTrigger = true;
        hb->AddComponent<HitBoxDamage>()->Type = type;
        boxes.push_back(c);
    }
    // This object is the last child added under the model. If its collider were gathered it would
    // take the final slot, and the comparison of the last three entries with the added boxes would
    // fail.
    GameObject* off = t.scene().CreateObject("SwitchedOff", &model->transform());
    off->AddComponent<SphereCollider>();
    off->SetActive(false);  // inactive objects are skipped
    GameObject* hidden = Button("Joystick");
    r.controller->disableControlles.push_back(hidden);
    Step();
    // A car or dino phase: the robot goes away and comes back.
    r.root->SetActive(false);
    hidden->SetActive(false);
    // While the robot is away the test undoes what enabling does, hiding the control and switching
    // the colliders on. The checks that follow can then be met only by the second enable.
    for (auto* c : boxes) c->SetEnabled(true);
    r.root->SetActive(true);
    EXPECT_TRUE(hidden->activeSelf());
    // The robot's own hit boxes (hands, feet, sword, base) come first, the three added ones last.
    const auto& all = r.controller->HitBox;
    // At least three entries are required before the subtraction below, which is unsigned and
    // would wrap to a huge index if the list were shorter.
    ASSERT_GE(all.size(), 3u);
    // HitBox and HitBoxDamageCache run in parallel: entry i of both sits on the same object, so an
    // index from GiveIndex serves for either list.
    ASSERT_EQ(r.controller->HitBoxDamageCache.size(), all.size());
    const size_t own = all.size() - boxes.size();
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(all[own + i], boxes[i]);
        EXPECT_EQ(&r.controller->HitBoxDamageCache[own + i]->gameObject(), &boxes[i]->gameObject());
    }
    for (Collider* c : all) EXPECT_FALSE(c->enabled()) << c->gameObject().name;
    // A type's index is that of its first box (0 when it has none).
    for (ColliderType type : {ColliderType::LeftKick, ColliderType::Base, ColliderType::Sword}) {
        int first = -1;
        for (size_t i = 0; i < all.size() && first < 0; ++i)
            if (r.controller->HitBoxDamageCache[i]->Type == type) first = int(i);
        EXPECT_EQ(r.controller->GiveIndex(type), first < 0 ? 0 : first);
    }
}

// The aim ray against targets in front of a camera rig at the origin looking along +Z.
class AimRay : public Controller {
protected:
    // The order matters here. The crosshair and range are set before the first frame, and aim mode
    // is entered before the rig is detached, because entering it is what puts the rig on its
    // mount. The robot stands 50 units behind the origin, well away from the targets.
    void SetUp() override {
        robot = SpawnRobot({0, 0, -50});
        rig = SpawnCamera(*robot);
        cross = t.scene().CreateObject("CrossHair");
        crossImage = cross->AddComponent<Image>();
        robot->controller->crossHair = cross;
        robot->controller->Range = 60;
        Step();
        robot->controller->GroundShootingMode();
        // Off its mount, placed by hand: the rig at the origin looking along +Z, its camera look
        // (which would turn it by the drag input) switched off.
        if (auto* look = rig.root->GetComponent<CameraLook>()) look->SetEnabled(false);
        rig.root->transform().SetParent(nullptr);
        rig.root->transform().SetPositionAndRotation({0, 1, 0}, Quat::Identity());
        // This speed draws the rig back to its mount. At zero the rig stays where the test puts
        // it, even if a frame runs.
        robot->controller->camShakeBackSpeed = 0;
    }
    GameObject* Target(const char* name, Vector3 at, const char* tag, int layer) {
        GameObject* g = t.scene().CreateObject(name);
        g->transform().SetPosition(at);
        g->SetTag(tag);
        g->layer = layer;
        // The cubes are centred at the rig's height of 1, in line with its view. A target at z =
        // 10 has its front face at z = 9, so the hit point lies one unit nearer than the object's
        // position.
        g->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        return g;
    }
    void Cast() {
        // Objects were just placed or moved and no physics step has run since, so their new
        // positions must be pushed to the physics world or the ray would test the old ones.
        Physics::SyncTransforms();
        robot->controller->CastAimRay();
    }
    // The robot can be spawned only once the scene is ready, so this is empty until SetUp fills
    // it. Tests may dereference it without a check.
    std::optional<playerkit::Robot> robot;
    playerkit::CameraRig rig;
    GameObject* cross = nullptr;
    Image* crossImage = nullptr;
};

struct ColourCase {
    const char* tag;
    bool red;
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.tag; }

class AimColour : public AimRay, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(AimColour, TheCrosshairIsRedOnlyOverAnEnemy) {
    GameObject* target = Target("Target", {0, 1, 10}, GetParam().tag, 10);
    // The mask has one bit per layer, so 1 << 10 lets the ray see layer 10 alone.
    robot->controller->layerMask = 1 << 10;
    Cast();
    // The tag decides only the colour. Whatever the ray hits within the mask becomes the Target,
    // even an untagged object.
    EXPECT_EQ(robot->controller->Target.get(), target);
    EXPECT_EQ(crossImage->color, GetParam().red ? robot->controller->Red : robot->controller->Green);
    // The crosshair sits over the hit point on screen.
    Vector3 screen = rig.camera->WorldToScreenPoint(robot->controller->hit.point);
    EXPECT_NEAR(cross->transform().position().x, screen.x, 1e-3f);
    EXPECT_NEAR(cross->transform().position().y, screen.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Tags, AimColour,
                         ::testing::Values(ColourCase{"Enemy", true}, ColourCase{"EnemyCar", true},
                                           ColourCase{"Untagged", false}, ColourCase{"Player", false}));

TEST_F(AimRay, AMissTurnsTheCrosshairGreenButKeepsTheOldTarget) {
    GameObject* enemy = Target("Enemy", {0, 1, 10}, "Enemy", 10);
    robot->controller->layerMask = 1 << 10;
    Cast();
    ASSERT_EQ(robot->controller->Target.get(), enemy);
    // The gun's rotation is kept from the hit because a miss must leave the gun alone too, not
    // just the target.
    Quaternion aimed = robot->controller->bulletSpawnPoint->rotation();
    rig.root->transform().SetRotation(Quat::Euler(0, 90, 0));  // looking at nothing
    Cast();
    EXPECT_EQ(crossImage->color, robot->controller->Green);
    EXPECT_EQ(robot->controller->Target.get(), enemy);
    EXPECT_LT(Quat::Angle(robot->controller->bulletSpawnPoint->rotation(), aimed), 1e-3f);
}

TEST_F(AimRay, AnObjectOnALayerOutsideTheMaskDoesNotHideTheEnemyBehindIt) {
    Target("Wall", {0, 1, 5}, "Untagged", 0);
    GameObject* enemy = Target("Enemy", {0, 1, 12}, "Enemy", 10);
    robot->controller->layerMask = 1 << 10;
    Cast();
    EXPECT_EQ(robot->controller->Target.get(), enemy);
    EXPECT_EQ(crossImage->color, robot->controller->Red);
}

TEST_F(AimRay, TheGunTurnsToTheAimedPointAndResetsWhenItWouldPointMoreThan80DegreesFromTheView) {
    Transform* gun = robot->controller->bulletSpawnPoint.get();
    ASSERT_NE(gun, nullptr);
    robot->controller->layerMask = 1 << 10;
    // Near enough to the view: the gun looks at the hit point.
    GameObject* target = Target("Target", {0, 1, 20}, "Enemy", 10);
    Cast();
    Vector3 toHit = Vec3::Normalized(robot->controller->hit.point - gun->position());
    // A dot product above 0.9999 means that the two directions are less than about 0.8 degrees
    // apart.
    EXPECT_GT(glm::dot(gun->forward(), toHit), 0.9999f);
    // Far beside the view: looking at the point would turn the gun more than 80 degrees away.
    t.scene().DestroyImmediate(target);
    // From x = 30 the hit point near (0, 1, 2) lies about 30 units sideways and 2 ahead, roughly
    // atan(30 / 2) = 86 degrees from the view and so past the limit of 80. The gun then returns to
    // its rest rotation relative to its parent.
    robot->root->transform().SetPosition({30, 0, 0});
    Physics::SyncTransforms();
    Target("Near", {0, 1, 3}, "Enemy", 10);
    Cast();
    EXPECT_LT(Quat::Angle(gun->localRotation(), Quat::Identity()), 1e-3f);
}

TEST_F(AimRay, InAimModeTheRobotFacesTheRigsYawAndTheChestBendsByTheDummysPitch) {
    Ground();
    rig.root->transform().SetRotation(Quat::Euler(15, 40, 0));
    Transform* chest = robot->root->transform().Find("Chest");
    ASSERT_NE(chest, nullptr);
    robot->controller->playerUperBody = chest;
    // The offset's 90 is expected back on the chest's y axis, while the pitch of 15 goes to z and
    // not x.
    robot->controller->uperBodyRotation = {0, 90, 0};
    Step();
    EXPECT_NEAR(playerkit::YawOf(robot->root->transform()), 40.f, 0.1f);
    EXPECT_NEAR(robot->controller->orbitX, 40.f, 0.1f);
    EXPECT_NEAR(robot->controller->orbitY, 15.f, 0.1f);
    Step();  // the bend uses the dummy's pitch of the frame before
    Vector3 e = chest->localEulerAngles();
    // Euler angles may come back as 359.9 where -0.1 is meant, so the difference is taken around
    // the circle with DeltaAngle.
    EXPECT_NEAR(Mathf::DeltaAngle(e.z, 15.f), 0.f, 0.1f);
    EXPECT_NEAR(Mathf::DeltaAngle(e.y, 90.f), 0.f, 0.1f);
    EXPECT_NEAR(Mathf::DeltaAngle(robot->controller->dumyUperRotation->eulerAngles().x, 15.f), 0.f, 0.1f);
}

TEST_F(AimRay, AShakeOnTheMountedRigSettlesBackOntoItsMount) {
    Transform* mount = robot->controller->camTargetObject[1].get();
    // The rig is parented without keeping its world pose and then zeroed, so the length of its
    // local position is its distance from the mount for the rest of the test.
    rig.root->transform().SetParent(mount, false);
    rig.root->transform().SetLocalPosition({0, 0, 0});
    // SetUp turned the pull towards the mount off, and without it the rig would stay where the
    // shake left it.
    robot->controller->camShakeBackSpeed = 8;
    rig.shake->ShakeCamera(0.08f, 0.2f);
    float largest = 0;
    for (int i = 0; i < 10; ++i) {  // 0.2 s
        Step();
        // The peak is kept over all frames because the jitter may pass close to the mount on any
        // single one.
        largest = std::max(largest, glm::length(rig.root->transform().localPosition()));
    }
    EXPECT_GT(largest, 0.005f);      // it jitters off the mount
    // Ten frames of at most 0.08 add up to 0.8 even if nothing pulls the rig back, and the bound
    // of 0.88 leaves one frame to spare.
    EXPECT_LT(largest, 0.08f * 11);  // by at most 0.08 a frame
    // Ten frames bring the timer to about zero, where rounding decides its sign. Two more carry it
    // clearly below, so the shake is over before the settling is timed.
    Step(2);
    EXPECT_LT(rig.shake->shakeTimer, 0.f);
    RunFor(1.5f);
    EXPECT_LT(glm::length(rig.root->transform().localPosition()), 1e-3f);
}

}  // namespace
