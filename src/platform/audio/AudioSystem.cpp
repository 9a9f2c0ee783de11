/*
 * Keeps voices in reusable slots and shares a fixed number of backend channels among them. Start
 * only fills a slot; PollInput later advances positions and ends finished voices, and EndOfFrame
 * hands out channels and sends changed volume, pan and pause to the backend. A voice and its
 * channel point at each other through Voice::channel and channelOwner_, and both sides must change
 * together. Changes that can affect who deserves a channel set dirty_, so the ranking is skipped
 * in frames without one.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/io/Settings.h"

namespace engine {
namespace {

constexpr int kIndexBits = 16;
constexpr uint64_t kIndexMask = (uint64_t(1) << kIndexBits) - 1;
// One slot for each value the index bits can hold, so an index never spills into the serial part
// of a handle.
constexpr size_t kMaxVoices = size_t(1) << kIndexBits;

}  // namespace

AudioSystem::AudioSystem() {
    const bool windowed = Engine::HasCurrent() && Engine::Current().windowed();
    Init(windowed ? std::unique_ptr<AudioBackend>(std::make_unique<SdlMixerBackend>())
                  : std::make_unique<HeadlessAudioBackend>());
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) { Init(std::move(backend)); }

AudioSystem::~AudioSystem() {
    // The members are destroyed after this body, voices_ before backend_, so channels are stopped
    // while the clips they play are still held.
    for (auto& v : voices_)
        if (v.serial && v.channel >= 0) backend_->Stop(v.channel);
}

void AudioSystem::Init(std::unique_ptr<AudioBackend> backend) {
    std::string error;
    if (!backend->Open(error)) {
        Log::Warning("No audio device (" + error + "): the game runs without sound");
        // The silent backend takes over the channel count of the one that failed, so voices
        // compete for channels as they would have with sound.
        backend = std::make_unique<HeadlessAudioBackend>(backend->channelCount());
        backend->Open(error);
    }
    backend_ = std::move(backend);
    channelOwner_.assign(size_t(backend_->channelCount()), -1);
    voices_.reserve(64);
    freeVoices_.reserve(64);
    order_.reserve(64);
}

void AudioSystem::LoadVolumes() const {
    if (volumesLoaded_) return;
    // The volumes are mutable because the const getter Volume triggers this read. It happens once
    // per system; later changes must come through SetVolume to be noticed.
    volumesLoaded_ = true;
    auto read = [](const char* key) {
        if (!Settings::HasKey(key)) return 1.f;
        int v = Settings::GetInt(key, 100);
        if (v < 0 || v > 100) {
            // A stored 130 becomes 100 and plays at 1.0; the stored setting itself is left as it
            // is.
            int c = std::clamp(v, 0, 100);
            Log::Warning(std::string("Setting \"") + key + "\" is " + std::to_string(v) + ", outside 0..100: using " +
                         std::to_string(c));
            v = c;
        }
        return float(v) / 100.f;
    };
    musicVolume_ = read(kMusicVolumeKey);
    effectsVolume_ = read(kEffectsVolumeKey);
}

void AudioSystem::SetVolume(AudioGroup group, float volume) {
    if (!std::isfinite(volume)) volume = 1.f;
    volume = std::clamp(volume, 0.f, 1.f);
    // Loading first keeps a later first read from replacing the value set here.
    LoadVolumes();
    // The volume in use is rounded like the stored one, so it sounds the same after a restart:
    // 0.456 becomes 46 percent and plays at 0.46.
    int percent = int(std::lround(volume * 100.f));
    (group == AudioGroup::Music ? musicVolume_ : effectsVolume_) = float(percent) / 100.f;
    // A slider calls this every frame it is dragged: write the store only when the value changes.
    const char* key = group == AudioGroup::Music ? kMusicVolumeKey : kEffectsVolumeKey;
    if (!Settings::HasKey(key) || Settings::GetInt(key) != percent) Settings::SetInt(key, percent);
}

void AudioSystem::SetListenerPaused(bool on) {
    listenerPaused_ = on;
    dirty_ = true;
}
// Kept apart from the listener's flag, so regaining focus does not resume a game that paused its
// own sound.
void AudioSystem::SetFocusPaused(bool on) {
    focusPaused_ = on;
    dirty_ = true;
}

// A handle is the serial shifted up by 16 bits plus the slot index: serial 5 in slot 3 gives
// 327683. Ending a voice zeroes the slot's serial and reuse gives it a new one, so an old handle
// finds nothing instead of reaching the slot's next voice. Handle 0 is refused first, since a free
// slot 0 would match it. The pointer holds only until voices_ grows.
AudioSystem::Voice* AudioSystem::Find(uint64_t handle) {
    size_t i = size_t(handle & kIndexMask);
    if (handle == 0 || i >= voices_.size() || voices_[i].serial != (handle >> kIndexBits)) return nullptr;
    return &voices_[i];
}
const AudioSystem::Voice* AudioSystem::Find(uint64_t handle) const {
    return const_cast<AudioSystem*>(this)->Find(handle);
}

// Takes a free slot before growing the vector and returns 0 when all 65536 are in use. The caller
// counts the voice itself on a nonzero handle, to balance the later OnVoiceEnded. The clip must
// not be null. Nothing is heard yet: the voice waits for AssignChannels to give it a channel.
uint64_t AudioSystem::Start(AudioSource& source, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale) {
    int index;
    if (!freeVoices_.empty()) {
        index = freeVoices_.back();
        freeVoices_.pop_back();
    } else if (voices_.size() < kMaxVoices) {
        index = int(voices_.size());
        voices_.emplace_back();
    } else {
        Log::Warning("Too many sounds at once: \"" + clip->name + "\" is not played");
        return 0;
    }
    // Taken only after the vector may have grown, because growth would leave the reference
    // dangling.
    Voice& v = voices_[size_t(index)];
    v = Voice{};
    // Serials start at 1 and rise with each start, which marks the slot as used and lets
    // AssignChannels tell the older voice.
    v.serial = nextSerial_++;
    v.source = &source;
    v.oneShot = oneShot;
    v.loop = !oneShot && source.loop;
    v.priority = std::clamp(source.priority, 0, 256);
    v.volumeScale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.f, 1.f) : 1.f;

    const std::string& path = Assets::PathOf(clip.get());
    // Must come before the clip is moved into the voice, as its name may be needed here. The play
    // is recorded even if the voice never gets a channel.
    plays_.Add(path.empty() ? clip->name : path, source.gameObject().name, Time::time, Time::frameCount, oneShot);
    v.clip = std::move(clip);
    dirty_ = true;
    return (v.serial << kIndexBits) | uint64_t(index);
}

// Frees the slot without moving any other voice, so callers may end voices while looping over
// voices_. The channel stops before the reset drops the voice's hold on its clip, since a backend
// may keep a plain pointer to it. The source is told before its pointer is cleared.
void AudioSystem::End(Voice& v) {
    if (v.channel >= 0) {
        backend_->Stop(v.channel);
        channelOwner_[size_t(v.channel)] = -1;
    }
    if (v.source) v.source->OnVoiceEnded();
    v = Voice{};
    freeVoices_.push_back(int(&v - voices_.data()));
    dirty_ = true;
}

void AudioSystem::Stop(uint64_t handle) {
    if (Voice* v = Find(handle)) End(*v);
}

void AudioSystem::StopAll(const AudioSource& source) {
    for (auto& v : voices_)
        if (v.serial && v.source == &source) End(v);
}

void AudioSystem::Forget(const AudioSource& source) {
    for (auto& v : voices_)
        if (v.serial && v.source == &source) {
            v.source = nullptr;  // it must not hear of the end any more
            End(v);
        }
}

void AudioSystem::SetPaused(const AudioSource& source, bool paused) {
    for (auto& v : voices_)
        if (v.serial && v.source == &source) v.paused = paused;
    dirty_ = true;
}

// An ended voice is no longer found, so only its own pause needs checking; the listener and focus
// pauses do not count here.
bool AudioSystem::IsPlaying(uint64_t handle) const {
    const Voice* v = Find(handle);
    return v && !v->paused;
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    for (auto& v : voices_)
        if (v.serial && v.source == &source && !v.paused) return true;
    return false;
}

double AudioSystem::Position(uint64_t handle) const {
    const Voice* v = Find(handle);
    return v ? v->position : 0.0;
}

// Reports the values last sent to the backend, so changes to a source show up only after the end
// of the frame. When it returns false, gain and pan are left untouched.
bool AudioSystem::Heard(const AudioSource& source, float& gain, float& pan) const {
    bool any = false;
    for (auto& v : voices_)
        if (v.serial && v.source == &source && v.channel >= 0 && (!any || v.appliedVolume > gain)) {
            gain = v.appliedVolume;
            pan = v.appliedPan;
            any = true;
        }
    return any;
}

int AudioSystem::playingVoices() const {
    int n = 0;
    for (auto& v : voices_) n += v.serial != 0;
    return n;
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Removing first keeps a listener from being listed twice and moves one that is added again to
    // the back, where listener() looks. When that one goes, the listener before it hears again.
    RemoveListener(listener);
    listeners_.push_back(&listener);
}

void AudioSystem::RemoveListener(const AudioListener& listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), &listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

AudioSystem::Placement AudioSystem::Place(const AudioSource& s) const {
    const AudioListener* ear = listener();
    float blend = std::isfinite(s.spatialBlend) ? std::clamp(s.spatialBlend, 0.f, 1.f) : 0.f;
    if (!ear || blend == 0.f) return {};
    const Transform& at = ear->transform();
    const Vector3 offset = s.transform().position() - at.position();
    const float d = glm::length(offset);
    // Bad authored ranges fall back to the defaults rather than silencing or blowing up the sound.
    float lo = std::isfinite(s.minDistance) && s.minDistance > 0.f ? s.minDistance : 1.f;
    // Keeping hi above lo also keeps the fall-off below from dividing by zero.
    float hi = std::isfinite(s.maxDistance) && s.maxDistance > lo ? s.maxDistance : std::max(50.f, lo * 2.f);
    // Inverse-distance fall-off past minDistance, eased to silence at maxDistance so the sound does
    // not stop with a step.
    float fall = d <= lo ? 1.f : d >= hi ? 0.f : (lo / d) * (hi - d) / (hi - lo);
    Placement p;
    // The flat share keeps full gain and only the rest fades. With a range of 1 to 50 and a
    // distance of 10, fall is 0.1 × 40 / 49, about 0.08, so a blend of 0.5 gives a gain of about
    // 0.54.
    p.gain = 1.f - blend + blend * fall;
    // At almost no distance there is no direction to normalise, so the pan stays centred.
    if (d > 1e-4f) p.pan = blend * std::clamp(glm::dot(offset / d, at.right()), -1.f, 1.f);
    return p;
}

float AudioSystem::EffectiveVolume(const Voice& v, float& pan) const {
    // Set before the early returns, so a muted voice gets a centred pan rather than an unset one.
    pan = 0.f;
    if (!v.source) return 0.f;
    const AudioSource& s = *v.source;
    if (s.mute) return 0.f;
    float vol = std::isfinite(s.volume) ? std::clamp(s.volume, 0.f, 1.f) : 0.f;
    const Placement p = Place(s);
    pan = p.pan;
    // The factors multiply: source volume 0.8, one-shot scale 0.5, player's volume 0.5 and
    // placement gain 1 give 0.2.
    return vol * v.volumeScale * Volume(s.group) * p.gain;
}

void AudioSystem::OnSdlEvent(const SDL_Event& e) {
    // A desktop window losing focus, or a phone sending the game to the background, holds the sound.
    if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetFocusPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetFocusPaused(false);
    } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
        SetFocusPaused(true);
    } else if (e.type == SDL_APP_DIDENTERFOREGROUND) {
        SetFocusPaused(false);
    }
}

void AudioSystem::PollInput() {
    // Sound runs on real time: a time scale of 0 does not stop it, a pause does.
    const double dt = Time::unscaledDeltaTime;
    const bool allPaused = paused();
    for (auto& v : voices_) {
        // A held voice does not advance, so it cannot end while paused.
        if (!v.serial || v.paused || allPaused) continue;
        const double length = v.clip->length();
        v.position += dt;
        if (v.position < length) continue;
        if (!v.loop) {
            End(v);
            continue;
        }
        // The overshoot is carried into the next round: a 2 s clip reaching 2.006 goes on from
        // 0.006, so loops do not drift.
        v.position = std::fmod(v.position, length);
        // A channel that began mid-clip plays only the rest once; from here the whole clip repeats.
        if (v.channel >= 0 && v.fromOffset) {
            v.fromOffset = false;
            backend_->Play(v.channel, *v.clip, 0.0, true, v.appliedVolume, v.appliedPan, v.appliedPaused);
        }
    }
}

void AudioSystem::GiveChannel(Voice& v, int channel) {
    const int index = int(&v - voices_.data());
    if (v.channel >= 0 && v.channel != channel) {
        backend_->Stop(v.channel);
        channelOwner_[size_t(v.channel)] = -1;
    }
    const int previous = channelOwner_[size_t(channel)];
    // The previous holder must lose its link, or two voices would steer the same channel.
    if (previous >= 0 && previous != index) voices_[size_t(previous)].channel = -1;
    v.channel = channel;
    channelOwner_[size_t(channel)] = index;
    v.fromOffset = v.position > 0;
    v.appliedVolume = EffectiveVolume(v, v.appliedPan);
    v.appliedPaused = v.paused || paused();
    // A loop that joins late is started without repeat, so that the backend does not repeat from
    // the offset; PollInput restarts it whole at the wrap.
    backend_->Play(channel, *v.clip, v.position, v.loop && !v.fromOffset, v.appliedVolume, v.appliedPan,
                   v.appliedPaused);
}

// Ranks the voices when something changed, takes channels from the losers, gives free ones to
// winners without any, then brings each held channel up to date.
void AudioSystem::AssignChannels() {
    // Keep every voice's settings in step with its source (authored fields may change while it plays).
    for (auto& v : voices_) {
        if (!v.serial || !v.source) continue;
        int priority = std::clamp(v.source->priority, 0, 256);
        if (priority != v.priority) {
            v.priority = priority;
            dirty_ = true;
        }
        if (!v.oneShot) v.loop = v.source->loop;
    }
    if (dirty_) {
        dirty_ = false;
        order_.clear();
        for (size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i].serial) order_.push_back(int(i));
        const size_t channels = channelOwner_.size();
        if (order_.size() > channels) {
            // Lower priority numbers first; among equals a voice that holds a channel keeps it,
            // then the older one wins, so a flood of new sounds does not cut what already plays.
            auto before = [this](int a, int b) {
                const Voice& x = voices_[size_t(a)];
                const Voice& y = voices_[size_t(b)];
                if (x.priority != y.priority) return x.priority < y.priority;
                if ((x.channel >= 0) != (y.channel >= 0)) return x.channel >= 0;
                return x.serial < y.serial;
            };
            // Only the split matters: the best voices land in the first places in no particular
            // order, which is cheaper than a full sort. With 24 channels and 30 voices, the last 6
            // go silent.
            std::nth_element(order_.begin(), order_.begin() + long(channels), order_.end(), before);
            for (size_t k = channels; k < order_.size(); ++k) {
                Voice& v = voices_[size_t(order_[k])];
                if (v.channel >= 0) {
                    // Losers let go before any winner is served, so the loop below finds their
                    // channels free. They keep their slots and go on advancing in PollInput.
                    backend_->Stop(v.channel);
                    channelOwner_[size_t(v.channel)] = -1;
                    v.channel = -1;
                }
            }
            order_.resize(channels);
        }
        // The search cannot run past the end: at most as many voices as channels remain, and each
        // holds one at most, so a voice without a channel leaves one free.
        size_t nextFree = 0;
        for (int index : order_) {
            Voice& v = voices_[size_t(index)];
            if (v.channel >= 0) continue;
            while (channelOwner_[nextFree] >= 0) ++nextFree;
            GiveChannel(v, int(nextFree));
        }
    }
    // Runs every frame, as sources and listeners move without setting dirty_. Comparing with the
    // applied values spares the backend calls that change nothing.
    const bool allPaused = paused();
    for (auto& v : voices_) {
        if (!v.serial || v.channel < 0) continue;
        float pan;
        float vol = EffectiveVolume(v, pan);
        if (vol != v.appliedVolume) {
            v.appliedVolume = vol;
            backend_->SetVolume(v.channel, vol);
        }
        if (pan != v.appliedPan) {
            v.appliedPan = pan;
            backend_->SetPan(v.channel, pan);
        }
        bool p = v.paused || allPaused;
        if (p != v.appliedPaused) {
            v.appliedPaused = p;
            backend_->SetPaused(v.channel, p);
        }
    }
}

void AudioSystem::EndOfFrame() { AssignChannels(); }

}  // namespace engine
