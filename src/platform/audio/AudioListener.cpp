/*
 * Links listeners and the shared pause flag to the engine's AudioSystem. Writing the flag calls
 * the system and reading it asks the system back, while enabling and disabling a listener adds and
 * removes it there.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace engine {

AudioListener::PauseFlag& AudioListener::PauseFlag::operator=(bool on) {
    if (Engine::HasCurrent()) Engine::Current().GetService<AudioSystem>().SetListenerPaused(on);
    return *this;
}

// Without an engine or an AudioSystem the answer is simply "not paused".
AudioListener::PauseFlag::operator bool() const {
    if (!Engine::HasCurrent()) return false;
    const AudioSystem* s = Engine::Current().FindService<AudioSystem>();
    return s && s->listenerPaused();
}

}  // namespace engine

namespace engine {

void AudioListener::OnEnable() { Engine::Current().GetService<AudioSystem>().AddListener(*this); }

void AudioListener::OnDisable() {
    // A listener may be disabled when the engine or its AudioSystem is absent; then there is
    // nothing to leave.
    if (AudioSystem* s = Engine::HasCurrent() ? Engine::Current().FindService<AudioSystem>() : nullptr)
        s->RemoveListener(*this);
}

}  // namespace engine
