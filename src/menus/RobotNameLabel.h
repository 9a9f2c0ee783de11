// Shows the name of the robot on show in the selection screen (the Velk_PlayerSelection on the same
// object), rewriting the label only when the robot changes. Runs in LateUpdate, after the taps.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class Velk_PlayerSelection;

class RobotNameLabel : public engine::Component {
public:
    engine::Ref<engine::Text> label;

    void Start() override;
    void LateUpdate() override;

    FIELDS(RobotNameLabel, label)

private:
    Velk_PlayerSelection* selection_ = nullptr;
    int shown_ = -1;
};
