/*
 * Queues mouse, touch and injected pointer changes as they arrive, then plays them in order once
 * per input poll. Each press is bound to a control found by hit-testing the layout, and its later
 * moves and release follow that binding instead of what lies under the pointer. A press leads to a
 * handler's drags, to a click on a Selectable, or to a choice in an open drop-down list. Press
 * counts on Selectables go up and down with the bindings, so any path that drops a binding must
 * also lower the count.
 */
#include "platform/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/InputLayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiLayout.h"

namespace engine {

// Canvas::OnEnable makes the layout service before this one, between frames; made here only when
// a test or command uses the event system without any canvas.
UiLayout& EventSystem::layout() const { return Engine::Current().GetService<UiLayout>(); }

EventSystem::EventSystem() {
    // Both queues get the same room because PollInput swaps them.
    queue_.reserve(32);
    processing_.reserve(32);
    pointers_.reserve(10);
}

void EventSystem::OnSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also makes mouse events out of touches; taking those too would press twice for
            // one finger.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            queue_.push_back({e.type == SDL_MOUSEBUTTONDOWN ? Op::Press : Op::Release, -1,
                              WindowToScreen(e.button.windowID, float(e.button.x), float(e.button.y))});
            break;
        case SDL_MOUSEMOTION:
            // Motion without the left button held is dropped, so controls see drags but no
            // hovering.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
            queue_.push_back({Op::Move, -1, WindowToScreen(e.motion.windowID, float(e.motion.x), float(e.motion.y))});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window, top-left origin.
            Vector2 p{e.tfinger.x * layout().screenWidth(), (1.f - e.tfinger.y) * layout().screenHeight()};
            auto it = std::find(fingerIds_.begin(), fingerIds_.end(), int64_t(e.tfinger.fingerId));
            if (it == fingerIds_.end()) {
                // A move or lift of a finger with no slot belongs to no known press and is
                // ignored.
                if (e.type != SDL_FINGERDOWN) break;
                auto freeSlot = std::find(fingerIds_.begin(), fingerIds_.end(), int64_t(-1));
                // Slots holding -1 are free and get reused, which keeps touch ids small: fingers A
                // and B take 0 and 1, A lifts, and the next finger gets 0.
                if (freeSlot != fingerIds_.end()) *freeSlot = e.tfinger.fingerId, it = freeSlot;
                else it = fingerIds_.insert(fingerIds_.end(), e.tfinger.fingerId);
            }
            int id = int(it - fingerIds_.begin());
            Op::Kind k = e.type == SDL_FINGERDOWN ? Op::Press : e.type == SDL_FINGERUP ? Op::Release : Op::Move;
            // Freed while the release is still queued. A new finger may take the same id in the
            // same frame, but its press is queued behind this release, so the two stay apart.
            if (k == Op::Release) *it = -1;
            queue_.push_back({k, id, p});
            break;
        }
        default: break;
    }
}

void EventSystem::InjectPress(int id, Vector2 p) { queue_.push_back({Op::Press, id, p}); }
void EventSystem::InjectMove(int id, Vector2 p) { queue_.push_back({Op::Move, id, p}); }
void EventSystem::InjectRelease(int id, Vector2 p) { queue_.push_back({Op::Release, id, p}); }
void EventSystem::InjectTap(Vector2 p) {
    int id = nextTapId_++;
    // Tap ids wrap back to 1000 and not 0, to stay clear of the touch slots, which count up from
    // 0.
    if (nextTapId_ > 1000000) nextTapId_ = 1000;
    InjectPress(id, p);
    InjectRelease(id, p);
}

void EventSystem::PollInput() {
    if (!Engine::Current().FindService<UiLayout>()) {  // no canvas was ever shown: nothing to tap
        queue_.clear();
        return;
    }
    // Input a handler queues (a click that taps again) waits for the next frame's poll.
    processing_.swap(queue_);
    for (const Op& op : processing_) {
        switch (op.kind) {
            case Op::Press: Press(op.pointer, op.position); break;
            case Op::Move: Move(op.pointer, op.position); break;
            case Op::Release: Release(op.pointer, op.position); break;
        }
    }
    processing_.clear();
}

void EventSystem::CancelPointers() {
    queue_.clear();
    for (Pointer& p : pointers_) {
        // A press count is the number of pointers holding the control, so each pointer gives back
        // just its own.
        if (auto* s = static_cast<Selectable*>(p.selectable.get()); s && s->pressedBy_ > 0) --s->pressedBy_;
        const int id = p.id;
        p = Pointer{};
        // The id is kept with down false, so this pointer's later moves and release return early.
        p.id = id;
    }
}

int EventSystem::pressedPointerCount() const {
    int n = 0;
    for (auto& p : pointers_) n += p.down;
    return n;
}

// Finds the entry of an id, or recycles one that is not down, so the list grows only to the most
// pointers held at once. Growing can move the entries: don't keep a pointer from an earlier call
// across one that creates.
EventSystem::Pointer* EventSystem::PointerFor(int id, bool create) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    if (!create) return nullptr;
    for (auto& p : pointers_)
        if (!p.down) {
            p = Pointer{};
            p.id = id;
            return &p;
        }
    pointers_.push_back(Pointer{});
    pointers_.back().id = id;
    return &pointers_.back();
}

EventSystem::Target EventSystem::FindTarget(Vector2 p) const {
    Target t;
    const UiElement* hit = layout().HitTest(p);
    if (!hit) return t;
    // The control the hit element belongs to: itself or the nearest parent element with one.
    for (const Transform* tr = &hit->object->transform(); tr; tr = tr->parent()) {
        const UiElement* e = layout().ElementOf(tr->gameObject());
        if (!e) break;  // left the canvas
        bool hasHandler = e->handler && e->handlerComponent->enabled();
        bool hasSelectable = e->selectable && e->selectable->enabled();
        // Labels and plain pictures have no control of their own, so a press on a button's text
        // climbs to the button.
        if (!hasHandler && !hasSelectable) continue;
        // Found the control: a tap that lands on a non-interactable one goes nowhere.
        if (!e->interactable) return t;
        if (hasSelectable && !e->selectable->IsInteractable()) return t;
        t.object = e->object;
        t.element = e;
        t.selectable = hasSelectable ? e->selectable : nullptr;
        if (hasHandler) {
            t.handler = e->handler;
            t.handlerComponent = e->handlerComponent;
        }
        return t;
    }
    return t;
}

GameObject* EventSystem::TargetAt(Vector2 p) {
    // Lays out first so that the answer reflects changes made since the last pass.
    layout().Layout();
    if (Dropdown* d = OpenDropdown(); d && d->OptionAt(p) >= 0) return &d->gameObject();
    return FindTarget(p).object;
}

Dropdown* EventSystem::OpenDropdown() const {
    for (const UiElement& e : layout().elements())
        if (e.dropdown && e.dropdown->expanded()) return e.dropdown;
    return nullptr;
}

PointerEvent EventSystem::EventFor(const Pointer& ptr, Vector2 p, Vector2 delta) const {
    PointerEvent ev;
    ev.pointerId = ptr.id;
    ev.position = p;
    ev.pressPosition = ptr.pressPosition;
    ev.delta = delta;
    if (GameObject* g = ptr.target.get())
        if (auto* rt = g->GetComponent<RectTransform>()) {
            ev.elementRect = rt->screenRect();
            ev.canvasScale = rt->canvasScale();
        }
    return ev;
}

void EventSystem::Press(int id, Vector2 p) {
    Pointer* ptr = PointerFor(id, true);
    if (ptr->down) Release(id, ptr->position);  // a press never released (lost event): end it first
    ptr = PointerFor(id, true);
    ptr->down = true;
    ptr->pressPosition = ptr->position = p;
    // An open drop-down list is over everything: a press on it picks an option, elsewhere closes it.
    if (Dropdown* d = OpenDropdown()) {
        int option = d->OptionAt(p);
        if (option >= 0) {
            // Only remembers the row; the choice is made in Release, if the pointer is still over
            // it.
            ptr->openDropdown = d;
            ptr->option = option;
        } else {
            d->Hide();
        }
        // No target is bound, so a tap that closes the list does not also click what lies beneath
        // it.
        return;
    }
    Target t = FindTarget(p);
    if (!t.object) return;
    ptr->target = t.object;
    if (t.selectable) {
        ptr->selectable = t.selectable;
        // A count and not a flag: with two fingers on one button, lifting the first leaves it
        // held.
        ++t.selectable->pressedBy_;
    }
    if (t.handler) {
        ptr->handler = t.handlerComponent;
        // The target must be bound by now, because EventFor takes the element's rectangle and
        // scale from it.
        t.handler->OnPointerDown(EventFor(*ptr, p, {0, 0}));
    }
}

void EventSystem::Move(int id, Vector2 p) {
    Pointer* ptr = PointerFor(id, false);
    if (!ptr || !ptr->down) return;
    Vector2 delta = p - ptr->position;
    ptr->position = p;
    // A control with a handler keeps its own drags; only a press without one can pass to a parent.
    if (!ptr->handler) {
        HandOverDrag(*ptr);
        if (ptr->handler) return;  // the hand-over delivered this move already
    }
    if (Component* h = ptr->handler.get(); h && h->isActiveAndEnabled())
        dynamic_cast<PointerHandler*>(h)->OnDrag(EventFor(*ptr, p, delta));
}

void EventSystem::HandOverDrag(Pointer& ptr) {
    GameObject* pressed = ptr.target.get();
    if (!pressed) return;
    const auto* rt = pressed->GetComponent<RectTransform>();
    const float scale = rt && rt->canvasScale() > 0 ? rt->canvasScale() : 1.f;
    const Vector2 travel = ptr.position - ptr.pressPosition;
    // The threshold is in canvas units, so at scale 2 the pointer must travel twice as many
    // pixels. Squared lengths avoid a root.
    if (glm::dot(travel, travel) < UiDragThreshold * UiDragThreshold * scale * scale) return;
    // The nearest control above the pressed one that takes drags over.
    for (const Transform* tr = pressed->transform().parent(); tr; tr = tr->parent()) {
        const UiElement* e = layout().ElementOf(tr->gameObject());
        if (!e) return;
        if (!e->handler || !e->handlerComponent->isActiveAndEnabled() || !e->handler->TakesDragsFromChildren())
            continue;
        if (auto* s = static_cast<Selectable*>(ptr.selectable.get()); s && s->pressedBy_ > 0) --s->pressedBy_;
        // With no Selectable left, Release returns before the click, so a scroll that began on a
        // button does not press it.
        ptr.selectable.reset();
        ptr.target = e->object;
        ptr.handler = e->handlerComponent;
        PointerHandler* h = e->handler;
        // Starts the parent at the original press point: pressed at (100, 200) and now at (100,
        // 230), it gets a press at (100, 200), then a drag of (0, 30).
        h->OnPointerDown(EventFor(ptr, ptr.pressPosition, {0, 0}));
        // The travel so far becomes the first drag, so the content stays under the finger.
        h->OnDrag(EventFor(ptr, ptr.position, travel));
        return;
    }
}

void EventSystem::Release(int id, Vector2 p) {
    Pointer* ptr = PointerFor(id, false);
    if (!ptr || !ptr->down) return;
    // Delivers the last stretch as a drag first. A quick flick with no move before its release can
    // so still become a scroll instead of a click.
    if (ptr->position != p) Move(id, p);
    ptr->down = false;
    if (auto* d = static_cast<Dropdown*>(ptr->openDropdown.get())) {
        if (d->expanded() && d->OptionAt(p) == ptr->option) {
            // Closes before the value is set, so the listeners find the list already closed.
            d->Hide();
            d->SetValue(ptr->option);
        }
        ptr->openDropdown.reset();
        return;
    }
    // The release goes to the control that took the press, wherever the pointer is now.
    if (Component* h = ptr->handler.get()) dynamic_cast<PointerHandler*>(h)->OnPointerUp(EventFor(*ptr, p, {0, 0}));
    auto* s = static_cast<Selectable*>(ptr->selectable.get());
    if (s && s->pressedBy_ > 0) --s->pressedBy_;
    GameObject* pressed = ptr->target.get();
    // Cleared after OnPointerUp, whose event reads the target, and before the click, so the
    // button's listeners find this pointer idle.
    ptr->target.reset();
    ptr->handler.reset();
    ptr->selectable.reset();
    if (!pressed || !s) return;
    // A click: released over the very control that took the press, and it still takes taps.
    layout().Layout();
    Target t = FindTarget(p);
    if (t.object != pressed || t.selectable != s) return;
    if (auto* d = dynamic_cast<Dropdown*>(s)) {
        if (d->expanded()) d->Hide();
        else d->Show();
    } else if (auto* b = dynamic_cast<Button*>(s)) {
        b->Press();
    }
}

}  // namespace engine
