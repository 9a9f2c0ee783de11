// A drop-down list: a tap opens the option list below it, a tap on an option selects it (telling
// the listeners with its index) and closes the list; a tap elsewhere just closes it. Taps come from
// the UI event system in the input phase; the list is drawn over the rest of its canvas.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/input/PointerHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine {

struct DropdownOption {
    std::string text;
    FIELDS(DropdownOption, text)
};

class Dropdown : public Selectable {
public:
    std::vector<DropdownOption> options;
    int value = 0;            // selected index, 0..options-1
    Ref<Text> captionText;    // shows the selected option's text
    float itemHeight = 60.f;  // canvas units per option row in the open list, > 0
    Event<int> onValueChanged;

    void Awake() override;
    // Clamps to the options, updates the caption and tells the listeners when it changed.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    bool expanded() const { return expanded_; }
    void Show();
    void Hide() { expanded_ = false; }
    // The option row under a screen point while open, or -1.
    int OptionAt(Vector2 screenPoint) const;
    ScreenRect OptionRect(int index) const;

    FIELDS_WITH_BASE(Dropdown, Selectable, options, value, captionText, itemHeight, onValueChanged)
    METHODS(Dropdown, SetValue, Show, Hide)

private:
    bool expanded_ = false;
};

}  // namespace engine
