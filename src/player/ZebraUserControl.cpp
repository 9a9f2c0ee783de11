#include "player/ZebraUserControl.h"

#include "platform/core/GameObject.h"
#include "platform/input/InputLayer.h"
#include "player/ZebraController.h"

using namespace engine;

void ZebraUserControl::Awake() { zebra_ = GetComponent<ZebraController>(); }

void ZebraUserControl::Update() {
    ZebraController* z = zebra_.get();
    if (!z) return;
    const InputLayer& in = LayerOf(InputLayerId::Virtual);
    const bool run = in.GetButton(runButton);
    if (run != running_) {
        running_ = run;
        run ? z->Run() : z->StopRun();
    }
    if (in.GetButtonDown(jumpButton)) z->Jump();
    if (in.GetButtonDown(attackButton)) z->Attack();
}

// Hidden while running (a switch back to the robot), the dino must not come back still running.
void ZebraUserControl::OnDisable() {
    if (running_)
        if (ZebraController* z = zebra_.get()) z->StopRun();
    running_ = false;
}
