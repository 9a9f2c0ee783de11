// The settings panel of the main menu: music and effects volume, graphics quality and left-handed
// controls, each kept in settings.json the moment it changes (the audio system's and the quality
// settings' own keys, and "LeftHanded"). Start shows the stored values; the controls' events
// change them.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class GameSettingsPanel : public engine::Component {
public:
    engine::Ref<engine::Slider> MusicVolume;      // 0..100, whole numbers
    engine::Ref<engine::Slider> EffectsVolume;    // 0..100, whole numbers
    engine::Ref<engine::Dropdown> GraphicsQuality;  // one option per quality level, lowest first
    engine::Ref<engine::Text> LeftHandedLabel;    // "ON" / "OFF"

    void Start() override;

    void SetMusicVolume(float percent);
    void SetEffectsVolume(float percent);
    void SetGraphicsQuality(int level);
    void ToggleLeftHanded();
    void Close();

    static constexpr const char* kLeftHandedKey = "LeftHanded";  // 1: controls mirrored for the left hand
    static bool LeftHanded();

    FIELDS(GameSettingsPanel, MusicVolume, EffectsVolume, GraphicsQuality, LeftHandedLabel)
    METHODS(GameSettingsPanel, SetMusicVolume, SetEffectsVolume, SetGraphicsQuality, ToggleLeftHanded, Close)

private:
    void ShowLeftHanded();
};
