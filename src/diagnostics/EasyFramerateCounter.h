// A diagnostic overlay in a text label: optionally the device (processor, memory, graphics
// device) and the quality level with the display mode, and always the smoothed frame rate coloured
// green, yellow or red. A key toggles it. Runs in Update; the device texts are built only at Start
// and when the overlay is switched on, so a frame formats only the frame-rate line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Text.h"

class EasyFramerateCounter : public engine::Component {
public:
    bool PcSpecs = true;        // include the device block
    bool QualitySpecs = true;   // include the quality and display block
    bool visible = true;        // overlay on
    float targetFrameRate = 30; // carried along; frames per second
    engine::KeyCode keyCode = engine::KeyCode::None;  // toggle key; None: always on
    engine::Ref<engine::Text> FramerateCounterText;   // the label; renders colour tags
    float deltaTime = 0;        // smoothed frame time, seconds
    std::string pcSpecs;
    std::string qualitySettings;
    std::vector<std::string> qualityLevels;

    void Start() override;
    void Update() override;

    void Initialisation();
    void KeyToggle();
    void Build();
    std::string GetSettings() const;
    void Display(std::string_view _toDisplay, int _fps);

    // Colour tag of a frame rate: green from 45, yellow from 25, red below.
    static const char* ColourTag(int fps);
    // Share of each new frame time in the smoothed one.
    static constexpr float kSmoothing = 0.1f;

    FIELDS(EasyFramerateCounter, PcSpecs, QualitySpecs, visible, targetFrameRate, keyCode, FramerateCounterText)
    METHODS(EasyFramerateCounter, Initialisation, KeyToggle)

private:
    // GetSettings() as of the last Initialisation or block switch, kept so a frame allocates nothing.
    void RefreshSettingsText();
    std::string settingsText_;
    bool settingsPc_ = false, settingsQuality_ = false;
};
