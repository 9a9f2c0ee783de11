/*
 * Start gathers the device and quality texts, and each Update checks the toggle key, then rebuilds
 * the label if the overlay is visible. The slow-changing texts are cached in one string, so Build
 * only smooths the frame time and Display appends the rate to that string.
 */
#include "diagnostics/EasyFramerateCounter.h"

#include <charconv>

#include "platform/app/QualitySettings.h"
#include "platform/app/Screen.h"
#include "platform/app/SystemInfo.h"
#include "platform/core/Time.h"
#include "platform/input/DeviceInput.h"

using engine::SystemInfo;

void EasyFramerateCounter::Start() { Initialisation(); }

void EasyFramerateCounter::Update() {
    KeyToggle();
    if (visible) Build();
}

void EasyFramerateCounter::Initialisation() {
    pcSpecs = "CPU: " + SystemInfo::processorType() + " " + std::to_string(SystemInfo::processorCount()) +
              " cores \n" + "RAM: " + std::to_string(SystemInfo::systemMemorySize()) + " MB\n" +
              "GPU: " + SystemInfo::graphicsDeviceName() + " VRAM :" + std::to_string(SystemInfo::graphicsMemorySize());
    qualityLevels = engine::QualitySettings::names();
    const int level = engine::QualitySettings::GetQualityLevel();
    // A level outside the name list is shown as its number instead of indexing past the end.
    const std::string levelName =
        level >= 0 && size_t(level) < qualityLevels.size() ? qualityLevels[size_t(level)] : std::to_string(level);
    const engine::Resolution r = engine::Screen::currentResolution();
    qualitySettings = "Quality Settings: " + levelName + "\n" + "Display: " + std::to_string(r.width) + " x " +
                      std::to_string(r.height) + " @ " + std::to_string(r.refreshRate) + "Hz";
    RefreshSettingsText();
}

void EasyFramerateCounter::KeyToggle() {
    if (keyCode == engine::KeyCode::None || !engine::Input::GetKeyUp(keyCode)) return;
    if (visible) {
        visible = false;
        // Build no longer runs while hidden, so the last text would stay on screen if it were not
        // cleared here.
        if (FramerateCounterText) FramerateCounterText->text.clear();
    } else {
        visible = true;
        // The quality level or display mode may have changed while the overlay was hidden.
        Initialisation();
    }
}

void EasyFramerateCounter::Build() {
    // Moves a tenth of the way to the new frame time. Starting from 0, a first frame of 0.02 s
    // gives 0.002 s, so the rate reads about 500 and settles towards 50 over the next frames.
    deltaTime += (engine::Time::deltaTime - deltaTime) * kSmoothing;
    // A frozen game's frame time decays towards 0; the rate shown stays a finite int.
    const float rate = deltaTime > 0 ? 1.f / deltaTime : 0.f;
    const int fps = rate < 1e6f ? int(rate) : 999999;
    // The two switches are public fields and can change between frames; the cached text is rebuilt
    // only then.
    if (settingsPc_ != PcSpecs || settingsQuality_ != QualitySpecs) RefreshSettingsText();
    Display(settingsText_, fps);
}

std::string EasyFramerateCounter::GetSettings() const {
    std::string s;
    if (PcSpecs) s += pcSpecs;
    if (QualitySpecs) s += "\n\n" + qualitySettings + "\n\n";
    return s;
}

void EasyFramerateCounter::RefreshSettingsText() {
    settingsText_ = GetSettings();
    settingsPc_ = PcSpecs;
    settingsQuality_ = QualitySpecs;
}

const char* EasyFramerateCounter::ColourTag(int fps) {
    if (fps >= 45) return "<color=#37e801>";
    if (fps >= 25) return "<color=#e8da01>";
    return "<color=#e80101>";
}

void EasyFramerateCounter::Display(std::string_view _toDisplay, int _fps) {
    if (!FramerateCounterText) return;
    // Written in place: the label keeps its capacity from frame to frame.
    std::string& out = FramerateCounterText->text;
    out.assign(_toDisplay);
    out += "FPS: ";
    out += ColourTag(_fps);
    // Sixteen characters hold any 32-bit int with its sign, so the conversion cannot run out of
    // room.
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, _fps);
    out.append(digits, end);
    out += "</color>";
}
