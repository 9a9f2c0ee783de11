// Clips everything below its element to the element's rectangle: what lies outside is neither
// drawn nor tapped (a scroll view's viewport). Read by the layout pass; nested masks intersect.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class RectMask : public Component {
public:
    FIELDS(RectMask)
};

}  // namespace engine
