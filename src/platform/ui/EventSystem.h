// The UI event system: turns pointer presses, moves and releases (touches and the left mouse button
// in windowed runs; injected by tests and the `click` / `tap` commands) into taps on UI controls.
// A press goes to the topmost element under the pointer that takes taps; the control it belongs to
// (the nearest Button, Slider, Dropdown or on-screen control up its parents) takes the press if it
// is interactable. A click is the release of that pointer over the same control. Any number of
// pointers at once. A global service in the input phase (order -20): after the layout, before the
// named-input layers apply what the controls fed them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Service.h"
#include "platform/input/PointerHandler.h"

namespace engine {

class Component;
class Dropdown;
class GameObject;
class Selectable;
class UiLayout;
struct UiElement;

class EventSystem : public Service {
public:
    EventSystem();
    int order() const override { return -20; }
    Subsystem subsystem() const override { return Subsystem::Ui; }  // taps reach their handlers from here
    void OnSdlEvent(const SDL_Event& e) override;
    void PollInput() override;

    // Pointer changes, applied in order at the next input phase. Positions in screen pixels,
    // bottom-left origin. Pointer -1 is the mouse; touches use any other id.
    void InjectPress(int pointerId, Vector2 position);
    void InjectMove(int pointerId, Vector2 position);
    void InjectRelease(int pointerId, Vector2 position);
    // A press and release at one point (the `tap` command), with a pointer id of its own.
    void InjectTap(Vector2 position);

    // Drops every queued pointer change and lets go of every press without a click or a release
    // reaching anything: for a scene about to be replaced, so that the touch which replaced it does
    // not also press what comes next. A finger still down stays ignored until it is lifted.
    void CancelPointers();

    // The control a press at this point would reach now, or null (nothing there, not interactable).
    GameObject* TargetAt(Vector2 position);
    int pressedPointerCount() const;

private:
    struct Op {
        enum Kind : uint8_t { Press, Move, Release } kind;
        int pointer;
        Vector2 position;
    };
    struct Pointer {
        int id = 0;
        bool down = false;
        Ref<GameObject> target;       // the control that took the press
        Ref<Component> handler;       // its on-screen control part, if any
        Ref<Component> selectable;    // its Selectable part, if any
        Ref<Component> openDropdown;  // a press that landed on an open drop-down's list
        int option = -1;
        Vector2 pressPosition, position;
    };
    struct Target {
        GameObject* object = nullptr;
        Selectable* selectable = nullptr;
        PointerHandler* handler = nullptr;
        Component* handlerComponent = nullptr;
        const UiElement* element = nullptr;
    };
    Target FindTarget(Vector2 p) const;
    Pointer* PointerFor(int id, bool create);
    void Press(int id, Vector2 p);
    void Move(int id, Vector2 p);
    void Release(int id, Vector2 p);
    // A press on a control inside a scroll view that has moved far enough becomes the view's drag.
    void HandOverDrag(Pointer& ptr);
    PointerEvent EventFor(const Pointer& ptr, Vector2 p, Vector2 delta) const;
    Dropdown* OpenDropdown() const;

    UiLayout& layout() const;
    std::vector<Op> queue_;
    std::vector<Op> processing_;  // this frame's input, while PollInput hands it out
    std::vector<Pointer> pointers_;
    std::vector<int64_t> fingerIds_;  // SDL finger id of touch pointer i
    int nextTapId_ = 1000;
};

}  // namespace engine
