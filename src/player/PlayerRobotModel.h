// Picks the chosen robot's model for the robot form: when the object wakes, before the ModelInstance
// after it on the same object builds its model, the instance gets Models[GameManager.CurrentPlayer].
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Model.h"

class PlayerRobotModel : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Model>> Models;  // one per robot index; a missing entry keeps the instance's

    void Awake() override;

    FIELDS(PlayerRobotModel, Models)
};
