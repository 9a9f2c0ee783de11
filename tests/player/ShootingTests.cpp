// Aim mode and the gun: every control aim mode shows and hides, the camera rig on its mount with the
// camera look, the missile button's setting, and a burst's damage when it starts and its stop on release.
#include "CombatTestKit.h"
#include "platform/input/CameraLook.h"
#include "platform/io/Settings.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace combatkit {
namespace {

// Gives the robot of CombatTest everything aim mode touches, and keeps pointers to the parts whose
// state the tests read back.
class ShootingTest : public CombatTest {
protected:
    // A robot with its controls, gun, crosshair and camera rig. The camera rig sits 3 units behind it.
    Robot MakeGunner() {
        Robot r = MakeRobot();
        PlayerController& c = *r.controller;
        // Creates a control in its state outside aim mode and files it under its name for
        // Active(). The start states equal the `afterwards` column of the control table, so
        // leaving aim mode must restore exactly what is set up here.
        auto control = [&](const char* name, bool active) {
            GameObject* g = scene().CreateObject(name);
            g->SetActive(active);
            controls[name] = g;
            return g;
        };
        c.touchPannal = control("TouchPanel", false);
        c.crossHair = control("CrossHair", false);
        c.crossHair->AddComponent<Image>();
        c.TransformBtn = control("TransformButton", true);
        c.jumpBtn = control("JumpButton", true);
        c.FireBulletButton = control("FireBulletButton", false);
        c.PunchButton = control("PunchButton", true);
        c.stompButton = control("StompButton", true);
        c.missileButton = control("MissileButton", false);
        c.gunMesh = control("Gun", false);
        // The controls that have no field of their own; aim mode hides and restores the whole
        // list.
        c.disableControlles = {control("AttackType", true), control("Joystick", true)};
        GameObject* toggle = control("FireModeButton", true);
        toggleImage = toggle->AddComponent<Image>();
        // White for the normal sprite and red for the override: two separate sprites, so comparing
        // activeSprite tells which one is shown.
        toggleImage->sprite = Sprite::FromPixels(1, 1, {255, 255, 255, 255});
        c.fireModeBtn = toggle->AddComponent<Button>();
        c.overRideSprite = Sprite::FromPixels(1, 1, {255, 0, 0, 255});
        GameObject* dummy = scene().CreateObject("AimDummy", &r.root->transform());
        c.dumyUperRotation = &dummy->transform();
        GameObject* gun = scene().CreateObject("Muzzle", &r.root->transform());
        gun->transform().SetLocalPosition({0.3f, 1.5f, 0.5f});
        c.bulletSpawnPoint = &gun->transform();
        GameObject* stream = scene().CreateObject("Bullets", &gun->transform());
        bullets = stream->AddComponent<ParticleSystem>();
        // Off for both particle systems, so a playing effect can only have been started by a shot.
        bullets->playOnAwake = false;
        // Half a second at 60 units per second carries a bullet 30 units, past the enemy that the
        // burst test puts 20 units away. The zero angle keeps the stream straight.
        bullets->startLifetime = 0.5f;
        bullets->startSpeed = 60.f;
        bullets->shape.angle = 0.f;
        c.bullets = bullets;
        GameObject* flash = scene().CreateObject("Flash", &gun->transform());
        muzzle = flash->AddComponent<ParticleSystem>();
        muzzle->playOnAwake = false;
        c.muzzle = muzzle;
        GameObject* rig = scene().CreateObject("PlayerCamera");
        // Three levels: rig, pivot, camera. mainCam is the rig's transform and not the camera's,
        // so mounting and detaching move the whole branch.
        rig->transform().SetPosition({0, 2, -3});
        GameObject* pivot = scene().CreateObject("CameraPivot", &rig->transform());
        scene().CreateObject("Main Camera", &pivot->transform())->AddComponent<Camera>();
        look = rig->AddComponent<CameraLook>();
        // Starts switched off, so finding it enabled later proves that aim mode did it.
        look->SetEnabled(false);
        c.mainCam = &rig->transform();
        GameObject* follow = scene().CreateObject("FollowMount", &r.root->transform());
        GameObject* shoulder = scene().CreateObject("AimMount", &r.root->transform());
        shoulder->transform().SetLocalPosition({0.6f, 1.8f, -1.5f});
        // The order matters: index 1 is the mount aim mode attaches the rig to.
        c.camTargetObject = {&follow->transform(), &shoulder->transform()};
        return r;
    }
    // Reads the object's own flag, whatever its parents' state. A name that was never created
    // throws from at() instead of reading as hidden.
    bool Active(const char* name) { return controls.at(name)->activeSelf(); }

    std::map<std::string, GameObject*> controls;
    Image* toggleImage = nullptr;
    ParticleSystem* bullets = nullptr;
    ParticleSystem* muzzle = nullptr;
    CameraLook* look = nullptr;
};

struct ControlCase {
    const char* control;
    bool inAimMode;   // active after entering
    bool afterwards;  // active after leaving again
};

class AimModeControls : public ShootingTest, public ::testing::WithParamInterface<ControlCase> {};

// GroundShootingMode is a toggle: the first call enters and the second leaves. Each check comes
// right after the call, before another frame, so the controls must change within the call itself.
TEST_P(AimModeControls, EnteringAndLeavingShowAndHideEachControl) {
    Robot r = MakeGunner();
    Step();
    r.controller->GroundShootingMode();
    EXPECT_EQ(Active(GetParam().control), GetParam().inAimMode) << GetParam().control << " in aim mode";
    Step();
    r.controller->GroundShootingMode();
    EXPECT_EQ(Active(GetParam().control), GetParam().afterwards) << GetParam().control << " after aim mode";
}

// Two rows do not flip. FireModeButton stays visible because it is also the way out of aim mode,
// and MissileButton depends on a setting that has its own test.
INSTANTIATE_TEST_SUITE_P(
    Controls, AimModeControls,
    ::testing::Values(ControlCase{"TouchPanel", true, false}, ControlCase{"CrossHair", true, false},
                      ControlCase{"TransformButton", false, true}, ControlCase{"JumpButton", false, true},
                      ControlCase{"FireBulletButton", true, false}, ControlCase{"PunchButton", false, true},
                      ControlCase{"StompButton", false, true}, ControlCase{"MissileButton", false, false},
                      ControlCase{"Gun", true, false}, ControlCase{"AttackType", false, true},
                      ControlCase{"Joystick", false, true}, ControlCase{"FireModeButton", true, true}));

TEST_F(ShootingTest, AimModePutsTheRigOnTheShoulderMountWithTheCameraLookAndBackOffIt) {
    Robot r = MakeGunner();
    r.root->transform().SetEulerAngles({0, 30, 0});
    Step();
    PlayerController& c = *r.controller;
    // Any type but Melee or Shoot, so the test can tell a return to Melee from a return to the
    // type held before.
    c.Attack = PlayerController::AttackType::Sword;
    c.GroundShootingMode();
    EXPECT_TRUE(c.shootingMode);
    EXPECT_EQ(c.Attack, PlayerController::AttackType::Shoot);
    // The orbit angles start from the robot's heading of 30 degrees with no pitch.
    EXPECT_NEAR(c.orbitX, 30.f, 1e-3);
    EXPECT_EQ(c.orbitY, 0.f);
    EXPECT_TRUE(r.animator->GetBool("Aim"));
    EXPECT_EQ(c.mainCam->parent(), c.camTargetObject[1].get());
    // Zero local position means the rig sits exactly on the mount, whatever offset the mount has
    // from the robot.
    EXPECT_NEAR(glm::length(c.mainCam->localPosition()), 0.f, 1e-5);
    EXPECT_TRUE(look->enabled());
    EXPECT_EQ(look->targetYaw(), 0.f) << "the look starts from the rig's rotation on the mount";
    EXPECT_EQ(toggleImage->activeSprite(), c.overRideSprite);
    Step(5);
    // Taken while still mounted. Detaching must keep the world position; keeping the local one,
    // about zero, would throw the rig to the world's origin.
    const Vector3 world = c.mainCam->position();
    // Moved off centre first, otherwise the reset on leaving could not be seen.
    c.crossHair->transform().SetLocalPosition({200, 100, 0});
    c.GroundShootingMode();
    EXPECT_FALSE(c.shootingMode);
    EXPECT_EQ(c.Attack, PlayerController::AttackType::Melee) << "leaving always returns to Melee";
    EXPECT_FALSE(r.animator->GetBool("Aim"));
    EXPECT_EQ(c.mainCam->parent(), nullptr);
    EXPECT_NEAR(glm::distance(c.mainCam->position(), world), 0.f, 1e-4) << "detached where it was";
    EXPECT_FALSE(look->enabled());
    EXPECT_EQ(toggleImage->activeSprite(), toggleImage->sprite);
    EXPECT_EQ(c.crossHair->transform().localPosition(), Vector3(0.f));
}

TEST_F(ShootingTest, AimModeLooksAlongTheShoulderMountNotAlongTheFollowViewsPitch) {
    Robot r = MakeGunner();
    r.root->transform().SetEulerAngles({0, 30, 0});
    PlayerController& c = *r.controller;
    // The mount's pitch of 4 under the robot's heading of 30 gives the expected view. The follow
    // view uses 15 and 10, so an angle left over from it cannot pass for either.
    c.camTargetObject[1]->SetLocalEulerAngles({4, 0, 0});
    c.mainCam->SetEulerAngles({15, 10, 0});  // where the follow camera left it: looking down at the robot
    // One frame with the look running at the follow view's angles. If it kept those as its target,
    // it would turn the rig back to them once aim mode switches it on again.
    look->SetEnabled(true);
    Step();
    look->SetEnabled(false);
    c.GroundShootingMode();
    Step(3);
    const Vector3 e = c.mainCam->eulerAngles();
    // DeltaAngle takes the shorter way round, so an angle reported as 364 or -356 still counts as
    // 4.
    EXPECT_NEAR(Mathf::DeltaAngle(4.f, e.x), 0.f, 1e-3) << "the mount's own pitch";
    EXPECT_NEAR(Mathf::DeltaAngle(30.f, e.y), 0.f, 1e-3) << "the robot's heading";
}

TEST_F(ShootingTest, TheAttackTypeSelectorShowsTheTypeWhenAimModeChangesIt) {
    Robot r = MakeGunner();
    PlayerController& c = *r.controller;
    GameObject* caption = scene().CreateObject("Caption");
    auto* text = caption->AddComponent<Text>();
    auto* selector = controls.at("AttackType")->AddComponent<Dropdown>();
    // The options follow the values of AttackType: Shoot selects entry 1, which the player reads
    // as "Gun", and UpdateEnum(2) gives "Sword".
    selector->options = {{"Melee"}, {"Gun"}, {"Sword"}};
    selector->captionText = text;
    int calls = 0;
    selector->onValueChanged.AddListener([&](int) { ++calls; });
    // Assigned before the first frame, so the controller already has the selector when it starts.
    c.attackSelector = selector;
    c.Attack = PlayerController::AttackType::Sword;
    Step();
    EXPECT_EQ(text->text, "Sword") << "shows the authored type from the start";
    c.GroundShootingMode();
    EXPECT_EQ(selector->value, 1);
    EXPECT_EQ(text->text, "Gun");
    c.GroundShootingMode();
    EXPECT_EQ(selector->value, 0);
    EXPECT_EQ(text->text, "Melee");
    c.UpdateEnum(2);
    EXPECT_EQ(text->text, "Sword");
    EXPECT_EQ(calls, 0) << "showing the type does not call back as a player's choice would";
}

// With `present` false the key is deleted and `value` plays no part; this covers a player who
// never had the setting.
struct SettingCase {
    bool present;
    int value;
    bool missileShown;
};

class MissileSetting : public ShootingTest, public ::testing::WithParamInterface<SettingCase> {};

// Only the exact value 1 counts. 2 and -1 are in the table because a plain non-zero test would let
// them through.
TEST_P(MissileSetting, TheMissileButtonIsOfferedOnlyWithBazokaActivatedOne) {
    if (GetParam().present) Settings::SetInt("bazokaActivated", GetParam().value);
    else Settings::DeleteKey("bazokaActivated");
    Robot r = MakeGunner();
    Step();
    // The second round shows that hiding the button on leaving does not stop it from being offered
    // again.
    for (int entry = 0; entry < 2; ++entry) {  // on every entry
        r.controller->GroundShootingMode();
        EXPECT_EQ(Active("MissileButton"), GetParam().missileShown) << "entry " << entry;
        r.controller->GroundShootingMode();
        EXPECT_FALSE(Active("MissileButton"));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, MissileSetting,
                         ::testing::Values(SettingCase{false, 0, false}, SettingCase{true, 0, false},
                                           SettingCase{true, 1, true}, SettingCase{true, 2, false},
                                           SettingCase{true, -1, false}));

TEST_F(ShootingTest, ABurstDealsItsDamageOnceWhenItStartsAndStopsOnRelease) {
    Robot r = MakeGunner();
    Enemy e = MakeEnemy("Enemy", {0, 1, 20});
    Step();
    PlayerController& c = *r.controller;
    c.GroundShootingMode();
    // Set by hand, so the test does not depend on the crosshair finding the enemy.
    c.Target = e.object;
    // A press has two halves here: the held virtual button, whose release ends the burst, and the
    // ShootBullet call that the on-screen button makes. Both are needed to play a whole burst.
    Virtual().Press("FireBullets");
    Step();
    c.ShootBullet();  // the fire button's press
    EXPECT_EQ(e.probe->received, std::vector<float>{30.f});
    EXPECT_TRUE(c.groundShooting);
    EXPECT_TRUE(r.animator->GetBool("Shoot"));
    EXPECT_TRUE(bullets->isPlaying());
    EXPECT_TRUE(muzzle->isPlaying());
    RunFor(3.f);
    EXPECT_EQ(e.probe->received.size(), 1u) << "held for three seconds: still one damage";
    // 5 per second for 3 seconds makes 15; the margin of one allows for where the frames fall.
    EXPECT_NEAR(bullets->totalEmitted(), 15, 1) << "5 bullets per second";
    Virtual().Release("FireBullets");
    // The release takes effect in the controller's next frame, so the checks have to wait for it.
    Step();
    EXPECT_FALSE(c.groundShooting);
    EXPECT_FALSE(r.animator->GetBool("Shoot"));
    EXPECT_FALSE(bullets->isPlaying());
    EXPECT_FALSE(muzzle->isPlaying());
    // Pressing again deals it again, to the object last aimed at even when the aim has moved off it.
    Virtual().Press("FireBullets");
    Step();
    c.ShootBullet();
    EXPECT_EQ(e.probe->received, (std::vector<float>{30.f, 30.f}));
}

TEST_F(ShootingTest, ABurstWithNothingAimedAtPlaysTheEffectsAndSendsNothing) {
    Robot r = MakeGunner();
    Step();
    r.controller->GroundShootingMode();
    // No button is held and no frame follows: the effects must already be playing when the call
    // returns.
    r.controller->ShootBullet();
    EXPECT_TRUE(bullets->isPlaying());
    EXPECT_FALSE(r.controller->Target);
}

TEST_F(ShootingTest, TheEmissionRateIsTheFireRate) {
    Robot r = MakeGunner();
    // Changed before the first frame, so the value is in place when the controller starts; the
    // particle system then emits 8 bullets per second.
    r.controller->fireRate = 8;
    Step();
    EXPECT_EQ(bullets->emission.rateOverTime, 8.f);
}

}  // namespace
}  // namespace combatkit
