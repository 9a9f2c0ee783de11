// A second placement of a UI element for screens taller than wide. The layout pass puts these
// values into the element's RectTransform while the screen is portrait and the authored ones back
// when it is landscape again, so a layout can move a headline or a button row under the top bar
// where a portrait screen is too narrow to hold them side by side.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class RectTransform;

class OrientationPlacement : public Component {
public:
    // The portrait placement, in the RectTransform's terms: anchors and pivot 0..1, the rest in
    // canvas units.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.f, 100.f};
    Vector2 anchoredPosition{0, 0};

    // Called by the layout pass before the element is placed; true when it changed the placement.
    // Changes game code made to the RectTransform in one orientation are left behind at a switch.
    bool Apply(RectTransform& r, bool portrait);

    FIELDS(OrientationPlacement, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition)

private:
    bool portraitApplied_ = false;
    Vector2 landscape_[5];  // the authored anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition
};

}  // namespace engine
