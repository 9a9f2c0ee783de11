// The game's own gameplay scene: a level's finish point completes its objective when one of the
// player's forms enters it, once, and nothing else that comes in counts.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "RealGameplay.h"
#include "level/Velk_GameController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/Time.h"
#include "platform/input/InputLayer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "player/ThirdPersonUserControl.h"
#include "player/Transformation.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

struct FinishCase {
    int level;
    int objective;             // position of the finish point's objective in the level, from 0
    const char* marker;        // the finish point's object name
    int objectives;            // the level's objective count
    const char* next;          // the instruction that follows; null when the finish point wins the level
};
void PrintTo(const FinishCase& c, std::ostream* os) { *os << "level " << c.level << " " << c.marker; }

class FinishPoint : public RealGameplayTest {
protected:
    // Starts `level` of the game's own scene with it the highest one unlocked.
    void Play(int level) {
        ASSERT_TRUE(Load(level));
        Step(2);
        controller = scene().FindObjectOfType<Velk_GameController>();
        forms = Transformation::Find();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(forms, nullptr);
        ASSERT_NE(SaveData::Instance, nullptr);
        SaveData::Instance->Level = level;
    }
    // The marker of objective `objective` of the level being played, checked against its name.
    GameObject* Marker(const FinishCase& c) {
        const auto& objectives = controller->Levels.at(c.level - 1).Objectives;
        EXPECT_EQ(int(objectives.size()), c.objectives);
        GameObject* m = objectives.at(c.objective).FinishPoint.get();
        EXPECT_NE(m, nullptr);
        if (m) {
            EXPECT_EQ(m->name, c.marker);
        }
        return m;
    }
    // Completes the objectives before `objective` the way their own tasks report them.
    void ReachObjective(int objective) {
        for (int i = 0; i < objective; ++i) GameManager::Instance().TaskComplete();
    }
    // Puts `g` at `p` (metres, on the ground), at rest, and lets the physics see it there.
    void Place(GameObject* g, Vector3 p) {
        g->transform().SetPosition(p);
        if (auto* rb = g->GetComponent<Rigidbody>()) {
            rb->SetVelocity(Vector3(0.f));
            rb->SetAngularVelocity(Vector3(0.f));
        }
        Step(30);
    }
    Vector3 Beside(GameObject* marker, float metres) {
        return marker->transform().position() + Vector3(metres, 0.f, 0.f);
    }
    void Step(int frames = 1) { t.Step(frames, kFrame); }
    int Open() { return GameManager::Instance().Objectives; }
    std::string Instruction() { return controller->Game_Elements.InstructionText->text; }

    Velk_GameController* controller = nullptr;
    Transformation* forms = nullptr;
};

// ---------------------------------------------------------------- every level's finish points

class EveryFinishPoint : public FinishPoint, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(EveryFinishPoint, TheRobotEnteringItCompletesItsObjectiveOnceAndTheLevelGoesOn) {
    const FinishCase& c = GetParam();
    Play(c.level);
    GameObject* marker = Marker(c);
    ASSERT_NE(marker, nullptr);
    GameObject* robot = forms->currentPlayer.get();
    ASSERT_NE(robot, nullptr);
    ReachObjective(c.objective);
    ASSERT_EQ(Open(), c.objectives - c.objective);
    ASSERT_TRUE(marker->activeInHierarchy()) << "its objective is the current one";

    Place(robot, Beside(marker, 12.f));
    EXPECT_EQ(Open(), c.objectives - c.objective) << "close by is not in";
    Place(robot, marker->transform().position());
    EXPECT_EQ(Open(), c.objectives - c.objective - 1) << "the objective is done";
    EXPECT_FALSE(marker->activeSelf()) << "its marker goes when the next objective comes";
    if (c.next) {
        EXPECT_EQ(Instruction(), c.next);
        EXPECT_NE(GameManager::Instance().GameStatus, "Loose");
    }

    // Out and in again, then waiting there: still one report.
    Place(robot, Beside(marker, 12.f));
    Place(robot, marker->transform().position());
    t.RunFor(4.f, kFrame);
    EXPECT_EQ(Open(), c.objectives - c.objective - 1);
    if (!c.next) {
        // The last objective: the level is won, the completion panel is up (the final one after
        // the last level) and the next level open.
        const bool last = c.level == controller->PlayableLevels;
        EXPECT_EQ(controller->Game_Elements.LevelComplete->activeSelf(), !last);
        EXPECT_EQ(controller->Game_Elements.FinalComplete->activeSelf(), last);
        EXPECT_FALSE(controller->Game_Elements.LevelFailed->activeSelf());
        EXPECT_EQ(SaveData::Instance->Level, c.level + 1);
        EXPECT_EQ(Time::timeScale, 0.f) << "frozen under the panel";
    }
    for (const auto& l : log.lines()) EXPECT_EQ(l.rfind("[error]", 0), std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(
    Authored, EveryFinishPoint,
    ::testing::Values(FinishCase{2, 0, "FinishPoint 1", 3, "Turn east along the cross road to the east crossing"},
                      FinishCase{2, 1, "FinishPoint 2", 3,
                                 "Race south to the garage before the time runs out"},
                      FinishCase{2, 2, "FinishPoint 3", 3, nullptr},
                      FinishCase{4, 0, "FinishPoint 1", 2, "Shoot the heavy gun carriers from afar: aim mode"},
                      FinishCase{5, 1, "FinishPoint 2", 2, nullptr},
                      FinishCase{6, 0, "FinishPoint 1", 3, "Hold the square: destroy every enemy that comes"},
                      FinishCase{6, 2, "FinishPoint 3", 3, nullptr}));

TEST_F(FinishPoint, AMarkerOfALaterObjectiveIsHiddenAndDeadUntilItsObjectiveComes) {
    const FinishCase garage{5, 1, "FinishPoint 2", 2, nullptr};
    Play(garage.level);
    GameObject* marker = Marker(garage);
    ASSERT_NE(marker, nullptr);
    GameObject* robot = forms->currentPlayer.get();
    EXPECT_FALSE(marker->activeSelf()) << "the first objective is the enemy cars";
    Place(robot, marker->transform().position());
    EXPECT_EQ(Open(), 2) << "standing on a hidden marker does nothing";
    EXPECT_EQ(Instruction(), "Destroy the enemy cars and robots");
    ReachObjective(1);
    ASSERT_TRUE(marker->activeSelf());
    Step(30);
    EXPECT_EQ(Open(), 0) << "shown around the robot that stands there, it counts it in";
}

// ---------------------------------------------------------------- level 2, each form and intruders

const FinishCase kCrossing{2, 0, "FinishPoint 1", 3, "Turn east along the cross road to the east crossing"};

TEST_F(FinishPoint, DrivenThroughTheRobotsOwnControlsTheRobotWalksInAndTheObjectiveIsDone) {
    Play(kCrossing.level);
    GameObject* marker = Marker(kCrossing);
    ASSERT_NE(marker, nullptr);
    GameObject* robot = forms->currentPlayer.get();
    auto* control = robot->GetComponent<ThirdPersonUserControl>();
    ASSERT_NE(control, nullptr);
    // 15 m south-west of the crossing's marker, in the open street between the blocks.
    Place(robot, marker->transform().position() + Vector3(-8.f, 0.f, -12.f));
    InputLayer& input = t.engine().GetService<VirtualInput>();
    const Vector3 goal = marker->transform().position();
    int frames = 0;
    for (; frames < 20 * 60 && Open() == kCrossing.objectives; ++frames) {
        // Stick towards the marker as a player holds it: forward and right are the camera's.
        Vector3 to = goal - robot->transform().position();
        to.y = 0.f;
        to = Vec3::Normalized(to);
        Vector3 forward(0.f, 0.f, 1.f), right(1.f, 0.f, 0.f);
        if (Transform* cam = control->m_Cam.get()) {
            forward = cam->forward();
            forward.y = 0.f;
            forward = Vec3::Normalized(forward);
            right = cam->right();
            right.y = 0.f;
            right = Vec3::Normalized(right);
        }
        input.SetAxis("Vertical", glm::dot(to, forward));
        input.SetAxis("Horizontal", glm::dot(to, right));
        Step();
    }
    input.SetAxis("Vertical", 0.f);
    input.SetAxis("Horizontal", 0.f);
    EXPECT_EQ(Open(), kCrossing.objectives - 1) << "walked in within " << frames / 60.f << " s";
    EXPECT_EQ(Instruction(), kCrossing.next);
    const Vector3 at = robot->transform().position();
    EXPECT_LE(std::fabs(at.x - goal.x), 4.f) << "counted at the volume's edge, not before";
    EXPECT_LE(std::fabs(at.z - goal.z), 4.f);
}

struct FormCase {
    const char* name;
    int option;  // 0: stays the robot; 1: the car button; 2: the dino button
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class EachForm : public FinishPoint, public ::testing::WithParamInterface<FormCase> {};

TEST_P(EachForm, TheFormEnteringTheCrossingCompletesItsObjective) {
    const FormCase& c = GetParam();
    Play(kCrossing.level);
    GameObject* marker = Marker(kCrossing);
    ASSERT_NE(marker, nullptr);
    if (c.option == 1) forms->TransformOptionOne();
    if (c.option == 2) forms->TransformOptionTwo();
    t.RunFor(Transformation::kSwitchSeconds + 0.5f, kFrame);
    GameObject* form = forms->currentPlayer.get();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->name, c.name);
    ASSERT_TRUE(form->activeInHierarchy());
    EXPECT_EQ(Open(), kCrossing.objectives);
    Place(form, marker->transform().position() + Vector3(0.f, c.option == 1 ? 0.6f : 0.f, 0.f));
    EXPECT_EQ(Open(), kCrossing.objectives - 1);
    EXPECT_EQ(Instruction(), kCrossing.next);
}

INSTANTIATE_TEST_SUITE_P(Forms, EachForm,
                         ::testing::Values(FormCase{"Player", 0}, FormCase{"Car", 1}, FormCase{"Dino", 2}));

TEST_F(FinishPoint, EnemiesTrafficAndLooseBarrelsInTheMarkerCountForNothing) {
    Play(kCrossing.level);
    GameObject* marker = Marker(kCrossing);
    ASSERT_NE(marker, nullptr);
    const Vector3 at = marker->transform().position();
    struct Intruder {
        const char* what;
        GameObject* object;
    };
    auto enemy = Assets::Load<SceneTemplate>("templates/enemies/EnemyRobot.json");
    auto heavy = Assets::Load<SceneTemplate>("templates/enemies/EnemyHeavy.json");
    const Intruder intruders[] = {
        {"an enemy robot", engine::Instantiate(*enemy, at + Vector3(10.f, 0.f, 0.f), Quat::Identity())},
        {"a heavy gun carrier", engine::Instantiate(*heavy, at + Vector3(-10.f, 0.f, 0.f), Quat::Identity())},
        {"a traffic car", GameObject::Find("Traffic 1")},
        {"a loose barrel", GameObject::Find("Barrel 1")},
    };
    for (const Intruder& i : intruders) {
        SCOPED_TRACE(i.what);
        ASSERT_NE(i.object, nullptr);
        Place(i.object, at + Vector3(0.f, 0.5f, 0.f));
        EXPECT_EQ(Open(), kCrossing.objectives);
        EXPECT_TRUE(marker->activeSelf());
        Place(i.object, at + Vector3(20.f, 0.5f, 20.f));
    }
    // The marker was listening all along: the robot's entry counts.
    Place(forms->currentPlayer.get(), at);
    EXPECT_EQ(Open(), kCrossing.objectives - 1);
}

}  // namespace
