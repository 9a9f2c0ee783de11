// An on-screen button that holds a named virtual button ("FireBullets", "Jump") from the press to
// the release of the pointer that pressed it. Runs in the input phase, fed by the UI event system.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/input/InputLayer.h"
#include "platform/input/PointerHandler.h"

namespace engine {

class ButtonHandler : public Component, public PointerHandler {
public:
    std::string Name;  // the virtual button's name
    InputLayerId layer = InputLayerId::Virtual;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Awake() override;
    void OnDisable() override;

    // Also callable from button events in content.
    void Hold();
    void LetGo();

    bool held() const { return held_; }

    FIELDS(ButtonHandler, Name, layer)
    METHODS(ButtonHandler, Hold, LetGo)

private:
    bool held_ = false;
    int pointer_ = 0;
};

}  // namespace engine
