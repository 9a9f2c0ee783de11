// What GameManager's reports reach on the gameplay scene's level controller (the component on the
// object tagged "GameController"). The level controller derives from this.
#pragma once

#include "platform/core/Component.h"

class LevelControllerBase : public engine::Component {
public:
    bool TimerPaused = false;  // the countdown tick skips while true
    // Answers an objective report (0) or a loss (its reason index).
    virtual void OnLevelCheck(int index) = 0;
};
