// The game's sound: every playing voice (a source's clip or a one-shot), the listener pause, the
// music and effects volumes, and the record of plays. A global service: at the start of each frame
// (input phase) voices advance by the real frame time unless paused, and those past their clip's
// end stop; at the end of the frame the most important voices get the backend's mixing channels.
// Voices without a channel go on silently (they keep their position and end on time).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioGroup.h"
#include "platform/audio/PlayLog.h"
#include "platform/core/Service.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;

class AudioSystem : public Service {
public:
    // Settings keys of the player's volumes: whole percent, 0..100, 100 when absent.
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr const char* kEffectsVolumeKey = "EffectsVolume";
    // Plays kept in the record; older ones are dropped first.
    static constexpr size_t kRecordLimit = 1024;

    // Windowed runs open SDL2_mixer; headless runs, and machines without an audio device, use the
    // silent backend (the latter with one warning line).
    AudioSystem();
    // Uses `backend` when it opens, otherwise the silent backend with one warning line.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    bool audible() const { return backend_->audible(); }

    // --- pause: the listener's (game code) and the window's (focus lost); either one pauses ---
    void SetListenerPaused(bool on);
    bool listenerPaused() const { return listenerPaused_; }
    void SetFocusPaused(bool on);
    bool paused() const { return listenerPaused_ || focusPaused_; }

    // --- the player's volume settings, 0..1, kept in Settings as whole percent ---
    float Volume(AudioGroup group) const {
        LoadVolumes();
        return group == AudioGroup::Music ? musicVolume_ : effectsVolume_;
    }
    void SetVolume(AudioGroup group, float volume);

    // --- the ear of positional sound (AudioListener registers itself while enabled) ---
    void AddListener(AudioListener& listener);
    void RemoveListener(const AudioListener& listener);
    const AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

    // Gain (0..1) and pan (-1..1) of a source heard by the current listener, before its volume and
    // the player's settings: distance fades it between minDistance and maxDistance, direction pans it,
    // both in proportion to spatialBlend.
    struct Placement {
        float gain = 1.f;
        float pan = 0.f;
    };
    Placement Place(const AudioSource& source) const;

    // --- what has been played ---
    using PlayRecord = engine::PlayRecord;
    const PlayLog& plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }
    int playingVoices() const;  // voices started and not ended (paused ones included)

    // --- used by AudioSource ---
    // Starts a voice for `source`; returns its handle. volumeScale 0..1 multiplies the source's volume.
    uint64_t Start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale);
    void Stop(uint64_t handle);
    void StopAll(const AudioSource& source);
    void SetPaused(const AudioSource& source, bool paused);
    void Forget(const AudioSource& source);  // the source is going away: its voices end
    bool IsPlaying(uint64_t handle) const;    // started, not ended and not paused
    bool IsPlaying(const AudioSource& source) const;
    double Position(uint64_t handle) const;   // seconds into the clip; 0 when not playing
    // What the loudest of the source's voices on a mixing channel was last given: gain 0..1 with
    // every volume and the listener applied, and pan -1..1. False when none of them has a channel.
    bool Heard(const AudioSource& source, float& gain, float& pan) const;

    // --- frame hooks ---
    void OnSdlEvent(const SDL_Event& e) override;
    void PollInput() override;
    void EndOfFrame() override;

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        AudioSource* source = nullptr;
        double position = 0;  // seconds into the clip
        float volumeScale = 1;
        float appliedVolume = -1;
        float appliedPan = 0;
        uint64_t serial = 0;  // start order; 0 when the slot is free
        int priority = 128;
        int channel = -1;
        bool loop = false;
        bool oneShot = false;
        bool paused = false;
        bool appliedPaused = false;
        bool fromOffset = false;  // the channel started mid-clip (it got a channel late)
    };

    void Init(std::unique_ptr<AudioBackend> backend);
    // Reads the settings on first use, not while the engine is still making this service.
    void LoadVolumes() const;
    Voice* Find(uint64_t handle);
    const Voice* Find(uint64_t handle) const;
    void End(Voice& v);
    // The gain the voice plays at and its pan, settings and listener included.
    float EffectiveVolume(const Voice& v, float& pan) const;
    void AssignChannels();
    void GiveChannel(Voice& v, int channel);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::vector<int> freeVoices_;
    std::vector<int> order_;          // scratch of AssignChannels
    std::vector<int> channelOwner_;   // voice index per channel, -1 idle
    std::vector<AudioListener*> listeners_;  // enabled listeners, the latest last
    uint64_t nextSerial_ = 1;
    bool dirty_ = false;
    bool listenerPaused_ = false;
    bool focusPaused_ = false;
    mutable bool volumesLoaded_ = false;
    mutable float musicVolume_ = 1, effectsVolume_ = 1;
    PlayLog plays_{kRecordLimit};
};

}  // namespace engine
