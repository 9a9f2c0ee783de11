// Switching between the robot, the car and the dino: placement, health hand-over, buttons, joystick,
// real-time completion and who the enemies chase.
#include <gtest/gtest.h>

#include "FormRig.h"
#include "platform/core/Time.h"

using namespace engine;
using formkit::FormRig;
using formkit::kFrame;

namespace {

// Drives the form switcher as its two buttons do: a test calls TransformOptionOne or
// TransformOptionTwo, then runs the engine until the switch is over. Each option works both ways,
// one between robot and car, two between robot and dino, so what a call does depends on the form
// the player is in.
class FormSwitch : public ::testing::Test {
protected:
    testkit::TestEngine t;
    // Declared after the engine because it builds its objects in the engine's scene; members are
    // initialised in this order and destroyed in reverse.
    FormRig rig{t.scene()};
    // The two extra frames keep rounding in the summed frame times from leaving the switch just
    // short of its end.
    void FinishSwitch() { t.RunFor(Transformation::kSwitchSeconds + 2 * kFrame, kFrame); }
    // Must start from the robot; called in car form, the same option would lead back to the robot.
    // StartInDino has the same condition.
    void StartInCar() {
        rig.switcher->TransformOptionOne();
        FinishSwitch();
    }
    void StartInDino() {
        rig.switcher->TransformOptionTwo();
        FinishSwitch();
    }
    bool Near(const Vector3& a, const Vector3& b) { return glm::length(a - b) < 1e-4f; }
};

TEST_F(FormSwitch, StartsAsTheRobotWhichTheEnemiesChase) {
    t.Step(1, kFrame);
    EXPECT_TRUE(rig.switcher->RobotPlayer);
    EXPECT_EQ(rig.switcher->currentPlayer.get(), rig.player);
}

TEST_F(FormSwitch, EachFormLandsWhereTheTransformationModelStood) {
    // A place and a heading away from the defaults, so a form that was never moved cannot pass.
    const Vector3 robotAt(3, 0.5f, -7);
    const Quaternion robotFacing = Quat::Euler(0, 40, 0);
    rig.player->transform().SetPositionAndRotation(robotAt, robotFacing);

    rig.switcher->TransformOptionOne();
    EXPECT_TRUE(Near(rig.robotToCar->transform().position(), robotAt)) << "the model plays where the robot stood";
    FinishSwitch();
    EXPECT_TRUE(Near(rig.car->transform().position(), robotAt + Vector3(0, 1, 0))) << "the car drops from 1 unit up";
    // The dot product of two unit rotations is the cosine of half the angle between them, so
    // 0.9999 allows about 1.6 degrees.
    EXPECT_GT(glm::dot(rig.car->transform().rotation(), robotFacing), 0.9999f);

    // The car drives off; the robot comes back where the car is, facing as the car faces.
    const Vector3 carAt(20, 0.8f, 11);
    const Quaternion carFacing = Quat::Euler(0, -75, 0);
    // Replaces the pose the switch gave the car, so the way back has to read where the car is now
    // and not where it appeared.
    rig.car->transform().SetPositionAndRotation(carAt, carFacing);
    rig.switcher->TransformOptionOne();
    FinishSwitch();
    // The robot takes the car's exact position; the 1 unit of lift is given to the car alone.
    EXPECT_TRUE(Near(rig.player->transform().position(), carAt));
    // A quaternion and its negative are the same rotation, so only the size of the dot product
    // counts.
    EXPECT_GT(std::abs(glm::dot(rig.player->transform().rotation(), carFacing)), 0.9999f);

    rig.switcher->TransformOptionTwo();
    FinishSwitch();
    EXPECT_TRUE(Near(rig.dino->transform().position(), carAt)) << "the dino is not raised";
}

TEST_F(FormSwitch, HealthCarriesAcrossEverySwitch) {
    struct Case {
        const char* path;
        bool viaCar;
    } cases[] = {{"robot to car and back", true}, {"robot to dino and back", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* other = c.viaCar ? rig.car : rig.dino;
        // The two forms start with different health, so a form that kept its own 100 would fail
        // the check for 30.
        rig.Health(rig.player)->playerHealth = 30;
        rig.Health(other)->playerHealth = 100;
        c.viaCar ? rig.switcher->TransformOptionOne() : rig.switcher->TransformOptionTwo();
        FinishSwitch();
        EXPECT_FLOAT_EQ(rig.Health(other)->playerHealth, 30.f);
        // Health of 30 out of 100 gives a fill of 0.3.
        EXPECT_FLOAT_EQ(rig.bar->GetComponent<Image>()->fillAmount, 0.3f) << "the bar shows the carried health";
        // The damage is taken in the other form, so the way back must carry 30 - 5 = 25 and not
        // the 30 the robot left with.
        rig.Health(other)->ApplyDamage(5);
        c.viaCar ? rig.switcher->TransformOptionOne() : rig.switcher->TransformOptionTwo();
        FinishSwitch();
        EXPECT_FLOAT_EQ(rig.Health(rig.player)->playerHealth, 25.f);
    }
}

TEST_F(FormSwitch, TheOtherFormsButtonDoesNothing) {
    struct Case {
        const char* form;
        bool inCar;
    } cases[] = {{"dino form, car button", false}, {"car form, dino button", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        FormRig& r = rig;
        c.inCar ? StartInCar() : StartInDino();
        GameObject* form = c.inCar ? r.car : r.dino;
        const Vector3 at = form->transform().position();
        c.inCar ? r.switcher->TransformOptionTwo() : r.switcher->TransformOptionOne();
        // Checked before any frame runs: the refused press must not have hidden the form or
        // brought out a transformation model.
        EXPECT_TRUE(form->activeSelf());
        EXPECT_FALSE(r.robotToCar->activeSelf());
        EXPECT_FALSE(r.robotToDino->activeSelf());
        // Waits out a whole switch, so one that was merely queued by the press would show up in
        // the checks below.
        FinishSwitch();
        EXPECT_EQ(r.switcher->currentPlayer.get(), form);
        EXPECT_EQ(r.switcher->CarPlayer, c.inCar);
        EXPECT_EQ(r.switcher->DinoPlayer, !c.inCar);
        EXPECT_FALSE(r.switcher->RobotPlayer);
        EXPECT_TRUE(Near(form->transform().position(), at));
        // back to the robot for the next case
        c.inCar ? r.switcher->TransformOptionOne() : r.switcher->TransformOptionTwo();
        FinishSwitch();
        // The next case's start helper works only from the robot form, so the test stops here if
        // the way back failed.
        ASSERT_TRUE(r.switcher->RobotPlayer);
    }
}

TEST_F(FormSwitch, CompletesOnRealTimeWhileTheGameIsFrozen) {
    // Game time stands still from here while RunFor goes on feeding real time. The first run ends
    // 0.1 s before the switch is due, the second 0.1 s after it.
    Time::timeScale = 0.f;
    rig.switcher->TransformOptionOne();
    t.RunFor(Transformation::kSwitchSeconds - 0.1f, kFrame);
    EXPECT_FALSE(rig.car->activeSelf()) << "not before 2.1 s";
    t.RunFor(0.2f, kFrame);
    // The scale is static and outlives this object, so it is put back before the test ends.
    Time::timeScale = 1.f;
    EXPECT_TRUE(rig.car->activeSelf());
    EXPECT_FALSE(rig.robotToCar->activeSelf());
    EXPECT_EQ(rig.switcher->currentPlayer.get(), rig.car);
}

TEST_F(FormSwitch, DuringTheSwitchNoFormIsOutAndTheFlagsNameTheNextForm) {
    // No frame runs between this call and the checks up to FinishSwitch, so all of those changes
    // must happen inside the call itself.
    rig.switcher->TransformOptionTwo();
    EXPECT_TRUE(rig.switcher->DinoPlayer);
    EXPECT_FALSE(rig.switcher->RobotPlayer);
    // The flags change at the press but currentPlayer only at completion, so the two disagree for
    // the length of the switch.
    EXPECT_EQ(rig.switcher->currentPlayer.get(), rig.player) << "enemies chase the form being left";
    for (GameObject* g : {rig.player, rig.car, rig.dino, rig.playerCamera, rig.playerControl, rig.button1, rig.button2})
        EXPECT_FALSE(g->activeSelf()) << g->name;
    EXPECT_TRUE(rig.robotToDino->activeSelf());
    EXPECT_FLOAT_EQ(rig.JoystickAlpha(), 0.f);
    // A joystick that is only invisible would still take touches, so its group must also let them
    // through.
    EXPECT_FALSE(rig.joystick->GetComponent<CanvasGroup>()->blocksRaycasts);
    FinishSwitch();
    EXPECT_EQ(rig.switcher->currentPlayer.get(), rig.dino);
    EXPECT_EQ(rig.map->target.get(), &rig.dino->transform()) << "the minimap follows the new form";
    EXPECT_TRUE(rig.dinoCamera->activeSelf());
    EXPECT_TRUE(rig.dinoControl->activeSelf());
}

// The rows form one route and their order matters: each begins in the form the row before it
// reached, the first in the robot form.
TEST_F(FormSwitch, ButtonsAndJoystickPerForm) {
    struct Expect {
        bool button1;
        // Null means the button is hidden and its picture is not checked.
        std::shared_ptr<Sprite> picture1;
        bool button2;
        std::shared_ptr<Sprite> picture2;
        // The expected alpha: 0 in the car, which hides the stick, and 1 in the other forms. The
        // check on interactable is derived from it.
        float joystick;
        GameObject* camera;
        GameObject* controls;
    };
    struct Step {
        const char* form;
        int press;  // 1 or 2: which button leads here
        Expect expect;
    } steps[] = {
        {"car", 1, {true, rig.toRobot, false, nullptr, 0.f, rig.carCamera, rig.carControl}},
        {"robot from the car", 1, {true, rig.toCar, true, rig.toDino, 1.f, rig.playerCamera, rig.playerControl}},
        {"dino", 2, {false, nullptr, true, rig.toRobot, 1.f, rig.dinoCamera, rig.dinoControl}},
        {"robot from the dino", 2, {true, rig.toCar, true, rig.toDino, 1.f, rig.playerCamera, rig.playerControl}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.form);
        s.press == 1 ? rig.switcher->TransformOptionOne() : rig.switcher->TransformOptionTwo();
        FinishSwitch();
        EXPECT_EQ(rig.button1->activeSelf(), s.expect.button1);
        if (s.expect.picture1) {
            EXPECT_EQ(rig.Picture(rig.button1), s.expect.picture1);
        }
        EXPECT_EQ(rig.button2->activeSelf(), s.expect.button2);
        if (s.expect.picture2) {
            EXPECT_EQ(rig.Picture(rig.button2), s.expect.picture2);
        }
        EXPECT_FLOAT_EQ(rig.JoystickAlpha(), s.expect.joystick);
        EXPECT_EQ(rig.joystick->GetComponent<CanvasGroup>()->interactable, s.expect.joystick > 0.f);
        EXPECT_TRUE(s.expect.camera->activeSelf());
        EXPECT_TRUE(s.expect.controls->activeSelf());
        // Each bool adds 0 or 1, so a sum of 1 rules out both a rig left on from the last form and
        // no rig at all.
        int cameras = rig.playerCamera->activeSelf() + rig.carCamera->activeSelf() + rig.dinoCamera->activeSelf();
        EXPECT_EQ(cameras, 1) << "one camera rig at a time";
    }
}

}  // namespace

// Skins: the hidden forms are dressed in the chosen robot's skins at the start of the level.
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "player/GamePlayManager.h"

namespace {

// Adds a GamePlayManager to the form rig. Tests put parts under the forms first and then run one
// frame, in which the manager has to dress them although the forms are inactive.
class FormSkins : public FormSwitch {
protected:
    // In each pair, entry 1 is the skin expected for CurrentPlayer 1, and entry 0 is there to show
    // up a wrong index. The checks compare pointers, so equal-looking textures do not matter.
    std::shared_ptr<Texture2D> skins[2] = {std::make_shared<Texture2D>(2, 2), std::make_shared<Texture2D>(2, 2)};
    std::shared_ptr<Texture2D> robotSkins[2] = {std::make_shared<Texture2D>(2, 2), std::make_shared<Texture2D>(2, 2)};
    std::shared_ptr<Texture2D> dinoSkins[2] = {std::make_shared<Texture2D>(2, 2), std::make_shared<Texture2D>(2, 2)};
    // The name decides the part's skin: Body_car under the car takes the car skin, while Glass has
    // no such ending and stays bare. Call it before the first frame, as the skins are put on at
    // the start.
    MeshRenderer* Part(GameObject* parent, const char* material) {
        GameObject* g = t.scene().CreateObject(std::string(material) + " part", &parent->transform());
        auto* r = g->AddComponent<MeshRenderer>();
        r->mesh = Primitives::Box();
        // Each part gets a material of its own, so dressing one cannot show on another.
        r->SetSharedMaterial(std::make_shared<Material>(material));
        return r;
    }
    void SetUp() override {
        GameManager::Instance().CurrentPlayer = 1;
        GameObject* g = t.scene().CreateObject("GamePlayManager");
        // Kept inactive while its fields are filled, so that the manager wakes with them all in
        // place at the SetActive(true) below.
        g->SetActive(false);
        auto* m = g->AddComponent<GamePlayManager>();
        m->CarTexture = {skins[0], skins[1]};
        m->DinoTetxt = {dinoSkins[0], dinoSkins[1]};
        m->RobotTextures = {robotSkins[0], robotSkins[1]};
        m->Player = rig.player;
        m->Car = rig.car;
        m->Dino = rig.dino;
        m->RobotToCar = rig.robotToCar;
        m->RobotToDino = rig.robotToDino;
        g->SetActive(true);
    }
};

TEST_F(FormSkins, TheHiddenCarAndItsModelWearTheChosenRobotsSkins) {
    MeshRenderer* body = Part(rig.car, "Body_car");
    MeshRenderer* glass = Part(rig.car, "Glass");
    // The model that plays the change holds parts of both forms, so it needs the robot's skin and
    // the car's at once.
    MeshRenderer* armour = Part(rig.robotToCar, "Armor_robot");
    MeshRenderer* bonnet = Part(rig.robotToCar, "Hood_car");
    t.Step(1, kFrame);
    EXPECT_FALSE(rig.car->activeSelf()) << "still hidden";
    EXPECT_FALSE(rig.robotToCar->activeSelf());
    EXPECT_EQ(armour->drawnMaterial(0)->mainTexture(), robotSkins[1]);
    EXPECT_EQ(bonnet->drawnMaterial(0)->mainTexture(), skins[1]);
    EXPECT_EQ(body->drawnMaterial(0)->mainTexture(), skins[1]);
    EXPECT_EQ(glass->drawnMaterial(0)->mainTexture(), nullptr) << "no marker: left alone";
}

TEST_F(FormSkins, TheHiddenDinoAndItsModelWearTheChosenRobotsSkins) {
    MeshRenderer* hide = Part(rig.dino, "Hide_rhino");
    MeshRenderer* horn = Part(rig.dino, "Horn");
    MeshRenderer* armour = Part(rig.robotToDino, "Armor_robot");
    MeshRenderer* back = Part(rig.robotToDino, "Back_rhino");
    // The ending works on a car part but sits under the dino here, which shows that the form is
    // taken into account as well as the name.
    MeshRenderer* wrongForm = Part(rig.dino, "Body_car");
    t.Step(1, kFrame);
    EXPECT_FALSE(rig.dino->activeSelf()) << "still hidden";
    EXPECT_EQ(hide->drawnMaterial(0)->mainTexture(), dinoSkins[1]);
    EXPECT_EQ(back->drawnMaterial(0)->mainTexture(), dinoSkins[1]);
    EXPECT_EQ(armour->drawnMaterial(0)->mainTexture(), robotSkins[1]);
    EXPECT_EQ(horn->drawnMaterial(0)->mainTexture(), nullptr) << "no marker: left alone";
    EXPECT_EQ(wrongForm->drawnMaterial(0)->mainTexture(), nullptr) << "the car's marker means nothing on the dino";
}

}  // namespace
