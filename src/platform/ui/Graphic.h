// Base of what a UI element draws (Image, Text): a colour and whether taps land on it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // false: taps go through to what lies beneath

    FIELDS(Graphic, color, raycastTarget)
};

}  // namespace engine
