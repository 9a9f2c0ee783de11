#include "player/TutorialActions.h"

#include <algorithm>
#include <cmath>

#include "level/GameTutorial.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputLayer.h"
#include "player/Transformation.h"

using namespace engine;

void TutorialActions::Start() {
    if (!Tutorial) Tutorial = GetComponent<GameTutorial>();
    forms_ = Transformation::Find();
}

void TutorialActions::Update() {
    GameTutorial* tutorial = Tutorial.get();
    if (!tutorial || !tutorial->waiting() || !forms_) {
        armed_ = 0;
        return;
    }
    const int n = tutorial->expected();
    if (n < 1 || n > int(Steps.size())) return;
    GameObject* form = forms_->currentPlayer.get();
    if (n != armed_ || form != walker_.get()) {
        // A new message is up (or the player changed form): only what is done from now on counts,
        // so a button held through the pause or a step taken before does not answer it.
        armed_ = n;
        walker_ = form;
        walked_ = 0.f;
        if (form) last_ = form->transform().position();
        return;
    }
    if (Done(Steps[size_t(n - 1)])) tutorial->ShowInstruction(n);
}

bool TutorialActions::Done(TutorialAction action) {
    const InputLayer& input = LayerOf(InputLayerId::Virtual);
    switch (action) {
        case TutorialAction::Move: {
            const GameObject* form = walker_.get();
            if (!form) return false;
            // Only the way covered with the stick pushed counts: a punch's lunge or a push by an
            // enemy is no walk.
            const Vector3 at = form->transform().position();
            Vector3 d = at - last_;
            last_ = at;
            d.y = 0.f;
            const float stick = std::max(std::fabs(input.GetAxis("Horizontal")), std::fabs(input.GetAxis("Vertical")));
            if (stick >= kStickPushed) walked_ += glm::length(d);
            return walked_ >= MoveDistance;
        }
        case TutorialAction::Jump:
            // In the car the same button is the brake.
            return !forms_->CarPlayer && input.GetButtonDown("Jump");
        case TutorialAction::Punch:
            return forms_->RobotPlayer && input.GetButtonDown("FireBullets");
        case TutorialAction::Transform: {
            const GameObject* form = forms_->currentPlayer.get();
            return form && (form == forms_->Car.get() || form == forms_->Dino.get());
        }
    }
    return false;
}
