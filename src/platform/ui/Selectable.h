// Base of the UI controls that take taps (Button, Slider, Dropdown): the interactable switch and
// the tint of the target graphic while pressed and while not interactable.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Selectable : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted; the Graphic on this object when not set
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Awake() override;
    // Own switch, the component's enabled flag and every CanvasGroup above (up to one that ignores
    // its parents) — what decides whether a tap reaches it.
    bool IsInteractable() const;
    // The tint multiplied into the target graphic's colour now.
    Color currentTint() const;
    bool pressed() const { return pressedBy_ > 0; }

    FIELDS(Selectable, interactable, targetGraphic, normalColor, pressedColor, disabledColor)

private:
    friend class EventSystem;
    int pressedBy_ = 0;  // pointers holding it down
};

class Button : public Selectable {
public:
    Event<> onClick;

    // What a completed tap does; also reachable from content and `call`.
    void Press();

    FIELDS_WITH_BASE(Button, Selectable, onClick)
    METHODS(Button, Press)
};

}  // namespace engine
