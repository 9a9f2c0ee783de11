// A scroll view: dragging anywhere over it moves its content within the viewport, the content
// glides on with inertia after the finger lifts and never leaves the viewport uncovered (content
// smaller than the viewport rests at its top-left). A drag that starts on a button inside it is
// taken over once it moves past a few units, so lists of buttons scroll and still take taps.
// Drags arrive in the input phase; the inertia runs in LateUpdate. Put a RectMask on the viewport
// to clip the content.
#pragma once

#include "platform/core/Component.h"
#include "platform/input/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component, public PointerHandler {
public:
    Ref<RectTransform> content;   // what moves; required
    Ref<RectTransform> viewport;  // the visible window; this object's rectangle when not set
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    // Share of the glide speed left after one second, 0..1 (0 stops at once).
    float decelerationRate = 0.135f;

    // Canvas units per second the content glides at now.
    Vector2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    // Moves the content by `delta` canvas units, kept within the viewport; returns the move made.
    Vector2 ScrollBy(Vector2 delta);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    bool TakesDragsFromChildren() const override { return true; }
    void LateUpdate() override;
    void OnDisable() override;

    // Speed below which a glide stops, canvas units per second.
    static constexpr float kRestSpeed = 1.f;

    FIELDS(ScrollRect, content, viewport, horizontal, vertical, inertia, decelerationRate)

private:
    Vector2 Allowed(Vector2 delta) const;
    bool dragging_ = false;
    Vector2 velocity_{0, 0};
    Vector2 draggedThisFrame_{0, 0};  // canvas units moved by drags since the last LateUpdate
};

}  // namespace engine
