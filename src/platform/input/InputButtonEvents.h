// Raises events when a named button of an input layer goes down and when it comes up (a gun's
// fire button firing on the press, whether the press came from the screen, a key, a mouse button or
// a gamepad). Runs in Update, only while its object is active.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/input/InputLayer.h"

namespace engine {

class InputButtonEvents : public Component {
public:
    InputLayerId layer = InputLayerId::Virtual;
    std::string buttonName = "FireBullets";
    Event<> onPress;    // the button went down in this frame
    Event<> onRelease;  // the button came up in this frame

    void Update() override;

    FIELDS(InputButtonEvents, layer, buttonName, onPress, onRelease)
};

}  // namespace engine
