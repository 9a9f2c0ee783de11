/*
 * Stateless helpers that act on engine-wide state: the time scale, the audio listener's pause
 * flag, the keys held now and the current engine's scenes.
 */
#include "menus/MenuCommon.h"

#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/input/DeviceInput.h"

void ResumeGameTimeAndAudio() {
    engine::Application::SetTimeScale(1.f);
    engine::AudioListener::pause = false;
}

bool AndroidBackKeyHeld() {
    return engine::Application::platform() == engine::RuntimePlatform::Android &&
           engine::Input::GetKey(engine::KeyCode::Escape);
}

void LoadMenuScene(Scenes scene) {
    // The enumerator's own name is the scene name, so a Scenes member and its scene must be
    // renamed together.
    engine::Engine::Current().scenes().LoadScene(std::string(engine::EnumName(scene)));
}

std::string CoinFigure(int coins) { return std::to_string(coins); }
