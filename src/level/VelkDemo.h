// Reports of the running level that scene content (buttons, triggers, animation events) and the
// headless runner's `call` can reach by name: each forwards to GameManager at once.
#pragma once

#include "platform/core/Component.h"

class VelkDemo : public engine::Component {
public:
    void TaskComplete();
    void GameLoose(int index);  // index: the loss reason shown on the failure panel
    void PauseTimer();
    void ResumeTimer();

    FIELDS(VelkDemo)
    METHODS(VelkDemo, TaskComplete, GameLoose, PauseTimer, ResumeTimer)
};
