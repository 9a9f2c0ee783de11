// A sound emitter on an object: its clip (played with Play, looped or once) and any number of
// one-shots overlapping it. Plays on enable when playOnAwake is set; stops when its object is
// deactivated or destroyed. Voices advance in AudioSystem, at the start of each frame.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioGroup.h"
#include "platform/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;  // what Play plays; may be null (then Play does nothing)
    bool loop = false;                // Play repeats the clip until stopped
    float volume = 1.f;               // 0..1, times the player's volume of `group`
    int priority = 128;               // 0..256, lower is more important when channels run short
    bool playOnAwake = true;          // Play when the source is enabled (object activated)
    bool mute = false;                // plays on, silently
    AudioGroup group = AudioGroup::Effects;
    // Positional sound, heard from the enabled AudioListener: 0 plays flat (UI, music), 1 fully
    // from the object's place (louder near, panned to its side); between, a blend of the two.
    float spatialBlend = 0.f;  // 0..1
    float minDistance = 1.f;   // metres, > 0: full loudness up to here
    float maxDistance = 50.f;  // metres, > minDistance: silent from here on

    ~AudioSource() override;

    // Starts the clip from its beginning (restarting it if it plays); one-shots go on.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Holds the clip and the one-shots where they are; UnPause continues them.
    void Pause();
    void UnPause();
    // Plays `oneShot` once at volume × volumeScale (0..1), beside whatever the source plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.f);
    // True while the clip or a one-shot plays (false when paused, ended or stopped).
    bool isPlaying() const;
    // True while the clip started by Play plays (one-shots aside).
    bool clipPlaying() const;
    // Seconds into the clip started by Play; 0 when it does not play.
    double time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    FIELDS(AudioSource, clip, loop, volume, priority, playOnAwake, mute, group, spatialBlend, minDistance,
           maxDistance)
    METHODS(AudioSource, Play, Stop, Pause, UnPause)

private:
    friend class AudioSystem;
    void OnVoiceEnded();
    AudioSystem* System(bool create) const;

    uint64_t main_ = 0;  // handle of the voice Play started, 0 when none
    int voices_ = 0;     // voices of this source in the audio system
};

}  // namespace engine
