// What an on-screen control receives from the UI event system while a finger or the mouse presses
// it: the press, each move of that pointer, and the release (wherever the pointer is by then).
// Delivered during the input phase, before the named-input layers apply their queued changes.
#pragma once

#include "platform/core/Math.h"

namespace engine {

// A rectangle in screen pixels, origin at the bottom-left corner, y up.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 min() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
};

struct PointerEvent {
    int pointerId = 0;        // -1 the mouse, 0.. touches in the order they began
    Vector2 position;         // screen pixels, bottom-left origin
    Vector2 pressPosition;    // where this pointer went down
    Vector2 delta;            // movement since the previous event of this pointer, pixels
    ScreenRect elementRect;   // the receiving element's rectangle on screen this frame
    float canvasScale = 1.f;  // screen pixels per canvas unit of the element's canvas
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // True for a control that takes a drag over from a control inside it once the pointer has
    // moved past UiDragThreshold (a scroll view holding buttons): the inner press then ends
    // without a click and this control receives OnPointerDown and the drag from there on.
    virtual bool TakesDragsFromChildren() const { return false; }
};

// Canvas units a press must travel before a surrounding scroll view takes it over.
constexpr float UiDragThreshold = 16.f;

}  // namespace engine
