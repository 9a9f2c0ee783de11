#include "DemoDriver.h"

#include <algorithm>
#include <cmath>

#include "DemoFighter.h"
#include "DemoGeometry.h"
#include "DemoTap.h"
#include "level/GameTutorial.h"
#include "level/Velk_GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/InputLayer.h"
#include "player/Transformation.h"
#include "player/TutorialActions.h"
#include "session/GameManager.h"

using namespace engine;

namespace app {

DemoDriver::DemoDriver() { path_.corners.reserve(kKeptCorners); }

void DemoDriver::Reset() {
    ReleaseAll();
    forms_.reset();
    tutorial_.reset();
    actions_.reset();
    controller_.reset();
    lookups_ = 0;
    pathAt_ = -1e9;
    reverseUntil_ = switchAt_ = -1.0;
    progressSince_ = 0.0;
    switches_ = punches_ = jumps_ = 0;
}

void DemoDriver::ReleaseAll() {
    if (!Engine::HasCurrent()) return;
    InputLayer& input = LayerOf(InputLayerId::Virtual);
    if (held_) input.Release(held_);
    held_ = nullptr;
    if (steering_) {
        input.SetAxis("Horizontal", 0.f);
        input.SetAxis("Vertical", 0.f);
    }
    steering_ = false;
}

void DemoDriver::Press(const char* name) {
    if (held_) return;  // its release comes first, in the next tick
    LayerOf(InputLayerId::Virtual).Press(name);
    held_ = name;
}

DemoDriver::Form DemoDriver::CurrentForm() const {
    const Transformation* f = forms_.get();
    if (!f) return Form::Switching;
    const GameObject* now = f->currentPlayer.get();
    // During a switch the flags already name the coming form while the active one is the old.
    if (f->CarPlayer) return now == f->Car.get() ? Form::Car : Form::Switching;
    if (f->DinoPlayer) return now == f->Dino.get() ? Form::Dino : Form::Switching;
    return now == f->Player.get() ? Form::Robot : Form::Switching;
}

bool DemoDriver::TapForm(const char* path, double now) {
    if (now < switchAt_) return false;
    switchAt_ = now + kSwitchGap;
    GameObject* button = FindButton(path);
    if (!button || !TapButton(*button)) return false;
    ++switches_;
    return true;
}

GameObject* DemoDriver::FinishPoint() const {
    const Velk_GameController* c = controller_.get();
    if (!c) return nullptr;
    const size_t level = size_t(GameManager::Instance().CurrentLevel - 1);
    if (level >= c->Levels.size()) return nullptr;
    // Only the current objective's marker is on show (the controller hides the others).
    for (const Objectives_Info& o : c->Levels[level].Objectives)
        if (GameObject* m = o.FinishPoint.get(); m && m->activeInHierarchy()) return m;
    return nullptr;
}

bool DemoDriver::Tick(DemoFighter& fighter, double now) {
    if (held_) {
        LayerOf(InputLayerId::Virtual).Release(held_);
        held_ = nullptr;
    }
    if (lookups_ < kLookupTicks) {
        // At a level's start: the scene's form switcher, its tutorial (level 1 only) and its
        // controller; the level's root shows in the first frame, so they are looked for a while.
        ++lookups_;
        if (!forms_) forms_ = FindObjectOfType<Transformation>(false);
        if (!tutorial_) tutorial_ = FindObjectOfType<GameTutorial>(false);
        if (!actions_) actions_ = FindObjectOfType<TutorialActions>(false);
        if (!controller_) controller_ = FindObjectOfType<Velk_GameController>(false);
    }
    if (!forms_) return false;
    const Form form = CurrentForm();
    if (form == Form::Switching) {
        ReleaseAll();
        return true;  // nothing answers the controls until the new form is there
    }
    if (Tutorial(fighter, now)) return true;

    GameObject* marker = FinishPoint();
    GameObject* player = forms_->currentPlayer.get();
    if (marker && player) {
        const Vector3 goal = marker->transform().position();
        const float distance = FlatDistance(player->transform().position(), goal);
        switch (form) {
            case Form::Car: Drive(*player, goal, now); break;
            case Form::Dino: TapForm(kDinoButton, now); break;  // back to the robot, then the car
            default:
                if (distance > kDriveFrom && fighter.LeaveAimMode(now)) {
                    ReleaseAll();
                    fighter.ReleaseAll();
                    TapForm(kCarButton, now);
                } else {
                    fighter.WalkTo(goal, now);
                }
        }
        return true;
    }
    // Nothing to reach: the fight is the robot's, so the car or the dino turns back.
    if (form == Form::Car) {
        ReleaseAll();
        TapForm(kCarButton, now);
        return true;
    }
    if (form == Form::Dino) {
        TapForm(kDinoButton, now);
        return true;
    }
    if (steering_) ReleaseAll();
    return false;
}

bool DemoDriver::Tutorial(DemoFighter& fighter, double now) {
    GameTutorial* t = tutorial_.get();
    const TutorialActions* a = actions_.get();
    if (!t || !a || !t->waiting()) return false;
    const int n = t->expected();
    if (n < 1 || n > int(a->Steps.size())) return false;
    // What the message on the screen asks for.
    switch (a->Steps[size_t(n - 1)]) {
        case TutorialAction::Move: {
            GameObject* player = forms_->currentPlayer.get();
            if (!player) return false;
            fighter.WalkTo(player->transform().position() + player->transform().forward() * 10.f, now);
            return true;
        }
        case TutorialAction::Jump:
            fighter.ReleaseAll();
            if (CurrentForm() == Form::Car) TapForm(kCarButton, now);
            else if (!held_) {
                Press("Jump");
                ++jumps_;
            }
            return true;
        case TutorialAction::Punch:
            fighter.ReleaseAll();
            if (CurrentForm() == Form::Car) TapForm(kCarButton, now);
            else if (CurrentForm() == Form::Dino) TapForm(kDinoButton, now);
            else if (!held_ && fighter.LeaveAimMode(now)) {
                Press("FireBullets");
                ++punches_;
            }
            return true;
        case TutorialAction::Transform:
            fighter.ReleaseAll();
            if (CurrentForm() == Form::Robot && fighter.LeaveAimMode(now)) TapForm(kCarButton, now);
            return true;
    }
    return false;
}

void DemoDriver::Drive(GameObject& car, const Vector3& goal, double now) {
    const Transform& tr = car.transform();
    const Vector3 at = tr.position();
    if (now - pathAt_ >= kPathRefresh || FlatDistance(pathGoal_, goal) > 3.f) {
        pathAt_ = now;
        pathGoal_ = goal;
        if (!NavMesh::CalculatePath(at, goal, -1, path_)) path_.corners.clear();
    }
    // Steer for the first point of the path that lies a little ahead, or the goal itself.
    Vector3 aim = goal;
    for (const Vector3& c : path_.corners)
        if (FlatDistance(at, c) > kLookAhead) {
            aim = c;
            break;
        }
    const Vector3 forward = Vec3::Normalized(Flat(tr.forward()));
    const Vector3 right = Vec3::Normalized(Flat(tr.right()));
    const Vector3 to = Flat(aim - at);
    const float angle = std::atan2(glm::dot(to, right), glm::dot(to, forward)) * 57.29578f;  // degrees, + right
    float steer = std::clamp(angle / kFullLock, -1.f, 1.f);
    float throttle = std::fabs(angle) > kSlowTurn ? 0.5f : 1.f;

    // No metre of progress for a while: stuck against something. Back up with the wheel the other way.
    if (FlatDistance(progressFrom_, at) > 1.f) {
        progressFrom_ = at;
        progressSince_ = now;
    }
    if (now - progressSince_ > kStuckSeconds) {
        reverseUntil_ = now + kReverseSeconds;
        progressSince_ = now + kReverseSeconds;
    }
    if (now < reverseUntil_) {
        throttle = -1.f;
        steer = -steer;
    }
    InputLayer& input = LayerOf(InputLayerId::Virtual);
    input.SetAxis("Vertical", throttle);
    input.SetAxis("Horizontal", steer);
    steering_ = true;
}

}  // namespace app
