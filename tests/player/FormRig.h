// A small gameplay set-up built in code for the form tests: the three forms with their health,
// cameras and controls, the joystick, both transform buttons, the two transformation models and
// the minimap, arranged as the switcher expects at the start of a level.
#pragma once

#include <memory>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Minimap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "player/HealthManager.h"
#include "player/Transformation.h"
#include "session/GameManager.h"
#include "session/LevelControllerBase.h"

namespace formkit {

constexpr float kFrame = 1.f / 60.f;

// Stands in for the level controller: counts the loss reports GameManager passes on.
class LossCounter : public LevelControllerBase {
public:
    int losses = 0;
    void OnLevelCheck(int) override { ++losses; }
};

struct FormRig {
    explicit FormRig(engine::Scene& s);

    engine::GameObject* Make(const char* name, bool active = true);
    HealthManager* Health(engine::GameObject* form) { return form->GetComponent<HealthManager>(); }
    float JoystickAlpha() const { return joystick->GetComponent<engine::CanvasGroup>()->alpha; }
    const std::shared_ptr<engine::Sprite>& Picture(engine::GameObject* button) const {
        return button->GetComponent<engine::Image>()->sprite;
    }

    engine::Scene& scene;
    engine::GameObject *player, *car, *dino;
    engine::GameObject *playerCamera, *carCamera, *dinoCamera;
    engine::GameObject *playerControl, *carControl, *dinoControl;
    engine::GameObject *joystick, *button1, *button2;
    engine::GameObject *robotToCar, *robotToDino, *mapObject;
    engine::GameObject *bar, *flash;
    engine::Minimap* map;
    Transformation* switcher;
    LossCounter* level;
    std::shared_ptr<engine::Sprite> toCar, toRobot, toDino;
};

}  // namespace formkit
