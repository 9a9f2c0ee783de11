/*
 * Switches the player between robot, car and dino in two halves. The button handler flips the form
 * flags, hides the old form with its camera and controls, puts a transformation model in its place
 * and starts a sequence. After a real-time wait the sequence reads the flags again, places the new
 * form, copies the health over, shows it and passes it to Follow. Both transform buttons are
 * hidden in the first half and come back only in the second, as far as the new form uses them,
 * which keeps a second press from starting an overlapping switch.
 */
#include "player/Transformation.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Engine.h"
#include "platform/render/Minimap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "player/GamePlayManager.h"
#include "player/HealthManager.h"
#include "session/GameManager.h"

using namespace engine;

namespace {

// Empty references are skipped, so a level that leaves out a camera or a control panel still
// completes its switches.
void Show(const Ref<GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}

void SetPicture(const Ref<GameObject>& button, const std::shared_ptr<Sprite>& picture) {
    if (!button) return;
    if (auto* image = button->GetComponent<Image>()) image->sprite = picture;
}

void PlaceAt(GameObject& obj, const Vector3& position, const Quaternion& rotation) {
    obj.transform().SetPositionAndRotation(position, rotation);
}

}  // namespace

// A form assigned beforehand is kept; otherwise the robot counts as current before the Start calls
// run.
void Transformation::Awake() {
    if (!currentPlayer) currentPlayer = Player;
}

void Transformation::Start() {
    // Looked up before the loop because Dress does nothing without it.
    manager_ = FindObjectOfType<GamePlayManager>();
    // Shown once at once: the models set themselves up (bones, renderers, wheels, sounds) now rather
    // than in the middle of a switch, whose wait runs on real time, and take the robot's skins.
    for (GameObject* model : {Car.get(), Dino.get(), RobotToCar.get(), RobotToDino.get()}) {
        if (!model) continue;
        // Remembered so that a model already on show is not hidden again by this pass.
        const bool shown = model->activeSelf();
        if (!shown) model->SetActive(true);
        Dress(model);
        if (!shown) model->SetActive(false);
    }
}

// A transformation model shows parts of both forms and so takes two skins, while the car and the
// dino take one each. An object that is none of the four is left as it is.
void Transformation::Dress(GameObject* model) {
    const GamePlayManager* m = manager_.get();
    if (!m || !model) return;
    const int robot = GameManager::Instance().CurrentPlayer;
    auto skin = [robot](const std::vector<std::shared_ptr<Texture2D>>& list) {
        // An index outside the list yields null: with three textures, 2 picks the last one, while
        // 3 and -1 give null.
        return robot >= 0 && size_t(robot) < list.size() ? list[size_t(robot)] : nullptr;
    };
    using G = GamePlayManager;
    if (model == Car.get()) G::Dress(model, {{G::k_CarSkin, skin(m->CarTexture)}});
    else if (model == Dino.get()) G::Dress(model, {{G::k_DinoSkin, skin(m->DinoTetxt)}});
    else if (model == RobotToCar.get())
        G::Dress(model, {{G::k_RobotSkin, skin(m->RobotTextures)}, {G::k_CarSkin, skin(m->CarTexture)}});
    else if (model == RobotToDino.get())
        G::Dress(model, {{G::k_RobotSkin, skin(m->RobotTextures)}, {G::k_DinoSkin, skin(m->DinoTetxt)}});
}

Transformation* Transformation::Find() { return FindObjectOfType<Transformation>(); }

void Transformation::ShowJoystick(bool shown) {
    // Hidden through its CanvasGroup rather than deactivated, so the joystick object stays active.
    // blocksRaycasts goes off as well, since an invisible group would otherwise still catch
    // touches.
    if (!Joystick) return;
    if (auto* group = Joystick->GetComponent<CanvasGroup>()) {
        group->alpha = shown ? 1.f : 0.f;
        group->interactable = shown;
        group->blocksRaycasts = shown;
    }
}

// Each form has its own HealthManager, so the current value has to be carried over at each switch.
// MaxHealth is not copied; if either side lacks the component, nothing changes.
void Transformation::CopyHealth(GameObject* from, GameObject* to) {
    auto* src = from ? from->GetComponent<HealthManager>() : nullptr;
    auto* dst = to ? to->GetComponent<HealthManager>() : nullptr;
    if (!src || !dst) return;
    dst->playerHealth = src->playerHealth;
    dst->UpdateSlider();
}

// A null form clears both the minimap target and currentPlayer. Called at the end of a switch,
// once the new form has been placed.
void Transformation::Follow(GameObject* form) {
    if (map)
        if (auto* minimap = map->GetComponent<Minimap>()) minimap->SetTarget(form ? &form->transform() : nullptr);
    currentPlayer = form;
}

// The model is activated before the trigger is set and the sound played, so both reach components
// that are already active.
void Transformation::StartSwitch(GameObject& model, const char* trigger) {
    model.SetActive(true);
    if (auto* animator = model.GetComponent<Animator>()) animator->SetTrigger(trigger);
    if (!Sound.empty())
        if (auto* source = model.GetComponent<AudioSource>())
            source->PlayOneShot(Sound[size_t(Random::Range(0, int(Sound.size())))]);
}

void Transformation::TransformOptionOne() {
    // Tested before any flag changes: without the model the player simply stays in the present
    // form.
    if (!RobotToCar) return;
    const char* trigger = nullptr;
    if (RobotPlayer) {
        // From here on the flags name the form being entered, not the one being left. Starting as
        // robot, CarPlayer becomes true, and after the wait the sequence takes its CarPlayer
        // branch.
        CarPlayer = true;
        RobotPlayer = false;
        Show(TransformBtn1, false);
        Show(TransformBtn2, false);
        if (Player) PlaceAt(*RobotToCar, Player->transform().position(), Player->transform().rotation());
        ShowJoystick(false);
        Show(PlayerControl, false);
        Show(Player, false);
        Show(PlayerCamera, false);
        trigger = "ToCar";
    } else if (CarPlayer) {
        RobotPlayer = true;
        CarPlayer = false;
        Show(TransformBtn1, false);
        Show(TransformBtn2, false);
        ShowJoystick(false);
        // The model takes over the pose of the form that disappears, so the change plays where the
        // player stood.
        if (Car) PlaceAt(*RobotToCar, Car->transform().position(), Car->transform().rotation());
        Show(CarControl, false);
        Show(Car, false);
        Show(CarCamera, false);
        trigger = "ToRobot";
    } else {
        return;  // dino form: this button has no meaning there
    }
    StartSwitch(*RobotToCar, trigger);
    StartSequence(DoTransformOptionOne());
}

Sequence Transformation::DoTransformOptionOne() {
    if (!CarPlayer && !RobotPlayer) co_return;
    co_await WaitForSecondsRealtime(kSwitchSeconds);
    // Tested again because the model may have been destroyed during the wait.
    if (!RobotToCar) co_return;
    GameObject* next = nullptr;
    if (CarPlayer) {
        if (Car) {
            temp = RobotToCar->transform().position() + Vector3(0.f, 1.f, 0.f);  // the car drops onto its wheels
            PlaceAt(*Car, temp, RobotToCar->transform().rotation());
            CopyHealth(Player.get(), Car.get());
        }
        RobotToCar->SetActive(false);
        Show(Car, true);
        Show(CarCamera, true);
        Show(CarControl, true);
        // The button now offers the way back, so it carries the robot picture. TransformBtn2 and
        // the joystick stay hidden in car form, which leaves the robot as the only form reachable
        // from the car.
        SetPicture(TransformBtn1, RobotTrnsfrm);
        Show(TransformBtn1, true);
        next = Car.get();
    } else if (RobotPlayer) {
        if (Player && Car) {
            // The robot takes the pose the hidden car still holds, which is also where the model
            // was put when the switch began; the lift used for the car is not applied.
            PlaceAt(*Player, Car->transform().position(), Car->transform().rotation());
            CopyHealth(Car.get(), Player.get());
        }
        RobotToCar->SetActive(false);
        Show(Player, true);
        Show(PlayerCamera, true);
        Show(PlayerControl, true);
        SetPicture(TransformBtn1, CarTrnsfrm);
        Show(TransformBtn1, true);
        Show(TransformBtn2, true);
        ShowJoystick(true);
        next = Player.get();
    }
    // next is null when the form object is missing, and Follow then clears the target.
    Follow(next);
}

// Works like TransformOptionOne with the dino in place of the car. Car and dino are never
// exchanged directly: the player has to return to the robot in between.
void Transformation::TransformOptionTwo() {
    if (!RobotToDino) return;
    const char* trigger = nullptr;
    if (RobotPlayer) {
        RobotPlayer = false;
        DinoPlayer = true;
        Show(TransformBtn1, false);
        Show(TransformBtn2, false);
        if (Player) PlaceAt(*RobotToDino, Player->transform().position(), Player->transform().rotation());
        ShowJoystick(false);
        Show(PlayerControl, false);
        Show(Player, false);
        Show(PlayerCamera, false);
        trigger = "ToDino";
    } else if (DinoPlayer) {
        RobotPlayer = true;
        DinoPlayer = false;
        Show(TransformBtn1, false);
        Show(TransformBtn2, false);
        if (Dino) PlaceAt(*RobotToDino, Dino->transform().position(), Dino->transform().rotation());
        Show(DinoControl, false);
        ShowJoystick(false);
        Show(Dino, false);
        Show(DinoCamera, false);
        trigger = "ToRobot";
    } else {
        return;  // car form: this button has no meaning there
    }
    StartSwitch(*RobotToDino, trigger);
    StartSequence(DoTransformOptionTwo());
}

Sequence Transformation::DoTransformOptionTwo() {
    if (!DinoPlayer && !RobotPlayer) co_return;
    co_await WaitForSecondsRealtime(kSwitchSeconds);
    if (!RobotToDino) co_return;
    // Read once for both directions: dino and robot alike appear exactly where the model stands,
    // without the one-unit lift the car gets.
    const Vector3 at = RobotToDino->transform().position();
    const Quaternion facing = RobotToDino->transform().rotation();
    if (DinoPlayer) {
        if (Dino) {
            PlaceAt(*Dino, at, facing);
            CopyHealth(Player.get(), Dino.get());
        }
        RobotToDino->SetActive(false);
        Show(Dino, true);
        Show(DinoCamera, true);
        Show(DinoControl, true);
        SetPicture(TransformBtn2, RobotTrnsfrm);
        Show(TransformBtn2, true);
        // Unlike the car, the dino is steered with the joystick, so it returns here; TransformBtn1
        // stays hidden until the robot is back.
        ShowJoystick(true);
        Follow(Dino.get());
    } else if (RobotPlayer) {
        if (Player) {
            PlaceAt(*Player, at, facing);
            CopyHealth(Dino.get(), Player.get());
        }
        RobotToDino->SetActive(false);
        Show(Player, true);
        Show(PlayerCamera, true);
        Show(PlayerControl, true);
        // Hidden since the change into the dino, this button is usable again only in robot form.
        Show(TransformBtn1, true);
        SetPicture(TransformBtn2, DinoTrnsfrm);
        Show(TransformBtn2, true);
        ShowJoystick(true);
        Follow(Player.get());
    }
}
