// The form switcher: robot <-> car (TransformOptionOne) and robot <-> dino (TransformOptionTwo).
// Runs only when its buttons are pressed; the second half of a switch is a sequence that resumes
// 2.1 s of real time later, so a switch completes while the game is frozen too.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/Sprite.h"

class GamePlayManager;

class Transformation : public engine::Component {
public:
    // The form the player is in, or is becoming during a switch; exactly one is true.
    bool RobotPlayer = true;
    bool CarPlayer = false;
    bool DinoPlayer = false;

    engine::Ref<engine::GameObject> Player, Car, Dino;  // the three form objects
    engine::Ref<engine::GameObject> PlayerCamera, CarCamera, DinoCamera;  // each form's camera rig
    engine::Ref<engine::GameObject> PlayerControl, CarControl, DinoControl;  // each form's on-screen controls
    engine::Ref<engine::GameObject> Joystick;  // carries a CanvasGroup; hidden in car form and during a switch
    engine::Ref<engine::GameObject> TransformBtn1;  // robot <-> car button (Button + Image)
    engine::Ref<engine::GameObject> TransformBtn2;  // robot <-> dino button (Button + Image)
    std::shared_ptr<engine::Sprite> CarTrnsfrm, RobotTrnsfrm, DinoTrnsfrm;  // pictures: to car, to robot, to dino
    engine::Ref<engine::GameObject> RobotToCar, RobotToDino;  // transformation models: Animator + AudioSource
    engine::Ref<engine::GameObject> map;  // carries the Minimap whose follow target is the current form
    std::vector<std::shared_ptr<engine::AudioClip>> Sound;  // one drawn at random per switch
    // The active form's object, chased by the enemies; during a switch still the form being left.
    engine::Ref<engine::GameObject> currentPlayer;
    engine::Vector3 temp{0.f};  // the car's placement, world units

    static constexpr float kSwitchSeconds = 2.1f;  // real seconds the transformation model plays

    void Awake() override;
    void Start() override;

    void TransformOptionOne();
    void TransformOptionTwo();
    engine::Sequence DoTransformOptionOne();
    engine::Sequence DoTransformOptionTwo();

    // The first switcher in the loaded scenes, or null.
    static Transformation* Find();

    FIELDS(Transformation, RobotPlayer, CarPlayer, DinoPlayer, Player, Car, Dino, PlayerCamera, CarCamera,
           DinoCamera, PlayerControl, CarControl, DinoControl, Joystick, TransformBtn1, TransformBtn2, CarTrnsfrm,
           RobotTrnsfrm, DinoTrnsfrm, RobotToCar, RobotToDino, map, Sound, currentPlayer, temp)
    METHODS(Transformation, TransformOptionOne, TransformOptionTwo)

private:
    // Puts the chosen robot's skins on a form or transformation model: the player set-up cannot
    // reach them while they are hidden at the start of the level.
    void Dress(engine::GameObject* model);
    engine::Ref<GamePlayManager> manager_;
    void StartSwitch(engine::GameObject& model, const char* trigger);
    void ShowJoystick(bool shown);
    void CopyHealth(engine::GameObject* from, engine::GameObject* to);
    void Follow(engine::GameObject* form);
};
