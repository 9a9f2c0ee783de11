/*
 * Checks one button's edges every Update and invokes the event for each edge.
 */
#include "platform/input/InputButtonEvents.h"

namespace engine {

void InputButtonEvents::Update() {
    const InputLayer& input = LayerOf(layer);
    if (input.GetButtonDown(buttonName)) onPress.Invoke();
    if (input.GetButtonUp(buttonName)) onRelease.Invoke();
}

}  // namespace engine
