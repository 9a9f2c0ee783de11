/*
 * Turns playback requests on a component into voices held by AudioSystem, keeping here only their
 * count and the handle of the one Play started. A successful Start raises the count, and the
 * system lowers it through OnVoiceEnded as voices end. While the count is 0, stops, pauses and
 * queries return without looking up the service.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

AudioSource::~AudioSource() {
    // Forget clears the voices' back pointer before ending them, so OnVoiceEnded is not called on
    // an object being destroyed.
    if (voices_ > 0)
        if (AudioSystem* s = System(false)) s->Forget(*this);
}

AudioSystem* AudioSource::System(bool create) const {
    if (!Engine::HasCurrent()) return nullptr;
    return create ? &Engine::Current().GetService<AudioSystem>() : Engine::Current().FindService<AudioSystem>();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + gameObject().name + "\" is disabled or inactive: Play ignored");
        return;
    }
    if (!clip) return;
    AudioSystem* s = System(true);
    // The old voice must end before the handle is overwritten, or it would play on beside the new
    // one.
    if (main_) s->Stop(main_);
    main_ = s->Start(*this, clip, false, 1.f);
    if (main_) ++voices_;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AudioSource on \"" + gameObject().name + "\": PlayOneShot without a clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + gameObject().name + "\" is disabled or inactive: PlayOneShot ignored");
        return;
    }
    // The handle is not kept, so a one-shot is reached only by calls that cover the whole source.
    if (System(true)->Start(*this, oneShot, true, volumeScale)) ++voices_;
}

void AudioSource::Stop() {
    if (voices_ > 0)
        if (AudioSystem* s = System(false)) s->StopAll(*this);
    main_ = 0;
}

void AudioSource::Pause() {
    if (voices_ > 0)
        if (AudioSystem* s = System(false)) s->SetPaused(*this, true);
}

void AudioSource::UnPause() {
    if (voices_ > 0)
        if (AudioSystem* s = System(false)) s->SetPaused(*this, false);
}

bool AudioSource::isPlaying() const {
    if (voices_ == 0) return false;
    AudioSystem* s = System(false);
    return s && s->IsPlaying(*this);
}

bool AudioSource::clipPlaying() const {
    AudioSystem* s = main_ ? System(false) : nullptr;
    return s && s->IsPlaying(main_);
}

double AudioSource::time() const {
    AudioSystem* s = main_ ? System(false) : nullptr;
    return s ? s->Position(main_) : 0.0;
}

void AudioSource::OnVoiceEnded() {
    --voices_;
    // With one-shots still running, main_ may outlive its voice; that is harmless, as AudioSystem
    // finds nothing for an ended handle.
    if (voices_ == 0) main_ = 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
