// The dino's buttons: reads the named virtual buttons ("Run" held, "Jump", "FireBullets" pressed),
// fed by the dino's on-screen buttons and by keys and gamepad, and calls the dino's actions.
// Runs in Update, after the input phase.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class ZebraController;

class ZebraUserControl : public engine::Component {
public:
    std::string runButton = "Run";
    std::string jumpButton = "Jump";
    std::string attackButton = "FireBullets";

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    FIELDS(ZebraUserControl, runButton, jumpButton, attackButton)

private:
    engine::Ref<ZebraController> zebra_;
    bool running_ = false;
};
