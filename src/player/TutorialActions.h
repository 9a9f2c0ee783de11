// Confirms the tutorial's messages by what the player does: each message asks for one action
// (walk, jump, punch, change form), and once that message is up and the player does it, with any
// of the controls that feed the virtual stick and buttons, this tells the tutorial so. Runs in
// Update, after the frame's input; allocates nothing.
#pragma once

#include <vector>

#include "level/GameTutorial.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

class Transformation;

// What a tutorial message asks the player to do.
enum class TutorialAction {
    Move,       // walk (or drive) MoveDistance metres with the stick pushed
    Jump,       // press "Jump" in the robot or dino form
    Punch,      // press "FireBullets" in the robot form
    Transform,  // finish a change into the car or the dino
};

class TutorialActions : public engine::Component {
public:
    engine::Ref<GameTutorial> Tutorial;     // the tutorial confirmed; the one on this object when empty
    std::vector<TutorialAction> Steps;      // entry n - 1: what message n asks for
    float MoveDistance = 4.f;               // metres on the ground, > 0
    static constexpr float kStickPushed = 0.2f;  // stick deflection, 0..1, from which walking counts

    void Start() override;
    void Update() override;

    FIELDS(TutorialActions, Tutorial, Steps, MoveDistance)

private:
    bool Done(TutorialAction action);

    Transformation* forms_ = nullptr;
    int armed_ = 0;                           // the message being watched; 0 while none is up
    engine::Ref<engine::GameObject> walker_;  // the form the walk is measured on
    engine::Vector3 last_{0.f};               // where that form stood in the previous frame
    float walked_ = 0.f;                      // metres covered with the stick pushed since the watch began
};

ENUM_NAMES(TutorialAction, Move, Jump, Punch, Transform)
