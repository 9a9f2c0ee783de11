#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/UiLayout.h"

namespace engine {

namespace {

// How far the content may move along one axis (screen pixels): it keeps covering the viewport,
// and content shorter than the viewport stays at its start (`atMax` for the top edge).
float AllowedAxis(float delta, float cMin, float cSize, float vMin, float vSize, bool atMax) {
    if (cSize <= vSize) {
        // Rests flush with the viewport's start edge.
        float target = atMax ? (vMin + vSize) - (cMin + cSize) : vMin - cMin;
        return target;
    }
    float lo = (vMin + vSize) - (cMin + cSize);  // most negative move: content's far edge reaches the viewport's
    float hi = vMin - cMin;                      // most positive: content's near edge reaches the viewport's
    return delta < lo ? lo : delta > hi ? hi : delta;
}

}  // namespace

Vector2 ScrollRect::Allowed(Vector2 delta) const {
    const RectTransform* c = content.get();
    const RectTransform* v = viewport ? viewport.get() : GetComponent<RectTransform>();
    if (!c || !v || !c->laidOut() || !v->laidOut()) return {0, 0};
    const float s = c->canvasScale() > 0 ? c->canvasScale() : 1.f;
    const ScreenRect& cr = c->screenRect();
    const ScreenRect& vr = v->screenRect();
    Vector2 px = delta * s;
    Vector2 out{0, 0};
    if (horizontal) out.x = AllowedAxis(px.x, cr.x, cr.width, vr.x, vr.width, false);
    if (vertical) out.y = AllowedAxis(px.y, cr.y, cr.height, vr.y, vr.height, true);
    return out / s;
}

Vector2 ScrollRect::ScrollBy(Vector2 delta) {
    RectTransform* c = content.get();
    if (!c) return {0, 0};
    // Measure against this moment's rectangles: several drags may arrive within one frame.
    Engine::Current().GetService<UiLayout>().Layout();
    Vector2 move = Allowed(delta);
    if (move != Vector2(0, 0)) {
        c->anchoredPosition += move;
        Engine::Current().GetService<UiLayout>().Layout();
    }
    return move;
}

void ScrollRect::OnPointerDown(const PointerEvent&) {
    dragging_ = true;
    velocity_ = {0, 0};
    draggedThisFrame_ = {0, 0};
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!dragging_) OnPointerDown(e);
    const float s = e.canvasScale > 0 ? e.canvasScale : 1.f;
    draggedThisFrame_ += ScrollBy(e.delta / s);
}

void ScrollRect::OnPointerUp(const PointerEvent&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
}

void ScrollRect::LateUpdate() {
    const float dt = Time::unscaledDeltaTime;
    if (dragging_) {
        // The glide speed follows the finger, smoothed over about a tenth of a second.
        if (dt > 0) velocity_ += (draggedThisFrame_ / dt - velocity_) * std::min(1.f, dt * 10.f);
        draggedThisFrame_ = {0, 0};
        return;
    }
    draggedThisFrame_ = {0, 0};
    if (!inertia || dt <= 0 || (std::fabs(velocity_.x) < kRestSpeed && std::fabs(velocity_.y) < kRestSpeed)) {
        velocity_ = {0, 0};
        return;
    }
    Vector2 wanted = velocity_ * dt;
    Vector2 moved = ScrollBy(wanted);
    // An edge stops the glide along its axis.
    if (std::fabs(moved.x - wanted.x) > 1e-3f) velocity_.x = 0;
    if (std::fabs(moved.y - wanted.y) > 1e-3f) velocity_.y = 0;
    velocity_ *= std::pow(Mathf::Clamp01(decelerationRate), dt);
}

}  // namespace engine
