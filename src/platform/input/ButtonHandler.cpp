#include "platform/input/ButtonHandler.h"

namespace engine {

// Its layer exists before the first press arrives in the middle of the input phase.
void ButtonHandler::Awake() {
    if (!Name.empty()) LayerOf(layer).DefineButton(Name);
}

void ButtonHandler::Hold() {
    if (held_ || Name.empty()) return;
    held_ = true;
    LayerOf(layer).Press(Name);
}

void ButtonHandler::LetGo() {
    if (!held_) return;
    held_ = false;
    LayerOf(layer).Release(Name);
}

void ButtonHandler::OnPointerDown(const PointerEvent& e) {
    if (held_) return;  // already held by another finger
    pointer_ = e.pointerId;
    Hold();
}

void ButtonHandler::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId == pointer_) LetGo();
}

// A button hidden while pressed lets go, or the virtual button would stay held for good.
void ButtonHandler::OnDisable() { LetGo(); }

}  // namespace engine
