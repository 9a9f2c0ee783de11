// Where a UI element sits on its parent: anchors (fractions of the parent's rectangle), pivot,
// size and anchored position in canvas units (1920 x 1080 reference pixels, scaled to the screen).
// The layout pass (UiLayout, input phase and before drawing) computes its screen rectangle and
// writes the object's Transform so that its world position is the pivot in screen pixels. Game code
// may move the Transform (a crosshair placed at a projected point); the next layout adopts the move.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/PointerHandler.h"

namespace engine {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};   // 0..1 of the parent's width and height
    Vector2 anchorMax{0.5f, 0.5f};   // 0..1, >= anchorMin
    Vector2 pivot{0.5f, 0.5f};       // 0..1 of this element's own size
    Vector2 sizeDelta{100.f, 100.f}; // canvas units added to the anchors' span (the size with equal anchors)
    Vector2 anchoredPosition{0, 0};  // canvas units from the anchors' reference point to the pivot

    // Results of the last layout.
    const ScreenRect& screenRect() const { return rect_; }
    float canvasScale() const { return scale_; }  // screen pixels per canvas unit
    bool laidOut() const { return laidOut_; }
    Vector2 size() const { return {rect_.width / (scale_ > 0 ? scale_ : 1), rect_.height / (scale_ > 0 ? scale_ : 1)}; }

    FIELDS(RectTransform, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition)

private:
    friend class UiLayout;
    ScreenRect rect_;
    float scale_ = 1.f;
    Vector3 writtenLocal_{0, 0, 0};  // the local position the layout last wrote
    bool laidOut_ = false;
    int element_ = -1;               // index in UiLayout::elements(), -1 when not laid out this pass
};

}  // namespace engine
