/*
 * Fills each assigned control from the current setting and then subscribes to its change event, so
 * a player's change runs through the matching setter into the audio system or quality settings.
 * Volumes are 0..100 on the sliders and 0..1 in the audio system. The left-handed choice has no
 * control state of its own: its label is read back from the settings store.
 */
#include "menus/GameSettingsPanel.h"

#include <cmath>

#include "platform/app/QualitySettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/io/Settings.h"

namespace {
engine::AudioSystem& Audio() { return engine::Engine::Current().GetService<engine::AudioSystem>(); }
}  // namespace

// A missing key reads as 0, so the layout stays unmirrored until the first toggle stores 1.
bool GameSettingsPanel::LeftHanded() { return engine::Settings::GetInt(kLeftHandedKey, 0) == 1; }

void GameSettingsPanel::Start() {
    if (MusicVolume) {
        // A stored 0.756 shows as 76; setting it raises no event, so the audio system keeps 0.756
        // until the slider moves.
        MusicVolume->SetValueWithoutNotify(std::round(Audio().Volume(engine::AudioGroup::Music) * 100.f));
        // The listener tests its Ref before each call, so an event that outlives the panel does
        // nothing.
        engine::Ref<GameSettingsPanel> self(this);
        MusicVolume->onValueChanged.AddListener([self](float v) {
            if (self) self->SetMusicVolume(v);
        });
    }
    if (EffectsVolume) {
        EffectsVolume->SetValueWithoutNotify(std::round(Audio().Volume(engine::AudioGroup::Effects) * 100.f));
        engine::Ref<GameSettingsPanel> self(this);
        EffectsVolume->onValueChanged.AddListener([self](float v) {
            if (self) self->SetEffectsVolume(v);
        });
    }
    if (GraphicsQuality) {
        // Options are rebuilt from the quality names so that an option's index is also its quality
        // level.
        GraphicsQuality->ClearOptions();
        GraphicsQuality->AddOptions(engine::QualitySettings::names());
        GraphicsQuality->SetValueWithoutNotify(engine::QualitySettings::GetQualityLevel());
        engine::Ref<GameSettingsPanel> self(this);
        GraphicsQuality->onValueChanged.AddListener([self](int level) {
            if (self) self->SetGraphicsQuality(level);
        });
    }
    ShowLeftHanded();
}

void GameSettingsPanel::SetMusicVolume(float percent) { Audio().SetVolume(engine::AudioGroup::Music, percent / 100.f); }

void GameSettingsPanel::SetEffectsVolume(float percent) {
    Audio().SetVolume(engine::AudioGroup::Effects, percent / 100.f);
}

void GameSettingsPanel::SetGraphicsQuality(int level) {
    const int levels = int(engine::QualitySettings::names().size());
    // With three levels, 0 to 2 are applied, while -1 and 3 are ignored.
    if (level < 0 || level >= levels) return;
    engine::QualitySettings::SetQualityLevel(level);
}

void GameSettingsPanel::ToggleLeftHanded() {
    engine::Settings::SetInt(kLeftHandedKey, LeftHanded() ? 0 : 1);
    ShowLeftHanded();
}

void GameSettingsPanel::ShowLeftHanded() {
    if (LeftHandedLabel) LeftHandedLabel->text = LeftHanded() ? "ON" : "OFF";
}

void GameSettingsPanel::Close() { gameObject().SetActive(false); }
