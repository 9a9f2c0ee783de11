// A horizontal value control: dragging along it sets the value between minValue and maxValue;
// the fill rectangle's right anchor follows the value. Input-phase drags come from the UI event system.
#pragma once

#include "platform/core/Event.h"
#include "platform/input/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Slider : public Selectable, public PointerHandler {
public:
    float minValue = 0.f;
    float maxValue = 1.f;  // > minValue
    bool wholeNumbers = false;
    float value = 0.f;     // as authored; SetValue keeps it within minValue..maxValue
    Ref<RectTransform> fillRect;
    Event<float> onValueChanged;

    void Awake() override;
    // Clamps, rounds for whole numbers, moves the fill and tells the listeners when it changed.
    void SetValue(float v);
    // Without telling the listeners (restoring a saved setting).
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;

    void OnPointerDown(const PointerEvent& e) override { OnDrag(e); }
    void OnDrag(const PointerEvent& e) override;

    FIELDS_WITH_BASE(Slider, Selectable, minValue, maxValue, wholeNumbers, value, fillRect, onValueChanged)
    METHODS(Slider, SetValue)

private:
    float Clamped(float v) const;
    void UpdateVisuals();
};

}  // namespace engine
