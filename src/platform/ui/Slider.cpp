/*
 * Keeps the value in range and the fill in step with it. The setters and Awake clamp first and
 * then move the fill, which reads the stored value.
 */
#include "platform/ui/Slider.h"

#include <cmath>

namespace engine {

float Slider::Clamped(float v) const {
    if (!std::isfinite(v)) v = minValue;
    float hi = maxValue > minValue ? maxValue : minValue;
    v = Mathf::Clamp(v, minValue, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    return maxValue > minValue ? Mathf::Clamp01((value - minValue) / (maxValue - minValue)) : 0.f;
}

void Slider::UpdateVisuals() {
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin.x = 0.f;
        f->anchorMax.x = normalizedValue();
    }
}

void Slider::Awake() {
    Selectable::Awake();
    value = Clamped(value);
    UpdateVisuals();
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamped(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float before = value;
    SetValueWithoutNotify(v);
    // Compared after clamping and rounding, so dragging a whole-number slider from 3.1 to 3.4
    // stays at 3 and tells nobody.
    if (value != before) onValueChanged.Invoke(value);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (!IsInteractable() || e.elementRect.width <= 0) return;
    // With x 100 and width 200, a pointer at 150 gives 0.25, which is 2.5 in a range of 0 to 10.
    float t = Mathf::Clamp01((e.position.x - e.elementRect.x) / e.elementRect.width);
    SetValue(minValue + t * (maxValue - minValue));
}

}  // namespace engine
