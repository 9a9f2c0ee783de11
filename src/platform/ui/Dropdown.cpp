/*
 * Keeps the selected index inside the option list and the caption in step with it, and finds which
 * row of the open list lies under a point.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Dropdown::Awake() {
    Selectable::Awake();
    SetValueWithoutNotify(value);
}

void Dropdown::SetValueWithoutNotify(int index) {
    // An empty list is handled apart because its upper bound would be -1, below the lower one.
    value = options.empty() ? 0 : Mathf::Clamp(index, 0, int(options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::SetValue(int index) {
    int before = value;
    SetValueWithoutNotify(index);
    // Compares after clamping: with three options and value 2, SetValue(9) stays at 2 and tells
    // nobody.
    if (value != before) onValueChanged.Invoke(value);
}

void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.get()) t->text = options.empty() ? std::string() : options[size_t(value)].text;
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Goes back to 0 without telling the listeners.
    value = 0;
    RefreshShownValue();
}

void Dropdown::Show() {
    if (IsInteractable() && !options.empty()) expanded_ = true;
}

ScreenRect Dropdown::OptionRect(int index) const {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return {};
    const ScreenRect& r = rt->screenRect();
    float h = itemHeight * rt->canvasScale();
    // Rows hang down from the control's bottom edge: with r.y 300 and h 60, row 0 spans 240 to 300
    // and row 1 180 to 240.
    return {r.x, r.y - h * float(index + 1), r.width, h};
}

int Dropdown::OptionAt(Vector2 p) const {
    if (!expanded_) return -1;
    for (int i = 0; i < int(options.size()); ++i)
        if (OptionRect(i).Contains(p)) return i;
    return -1;
}

}  // namespace engine
