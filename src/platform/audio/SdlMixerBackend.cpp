/*
 * Plays clips through SDL2_mixer by pointing one Mix_Chunk per channel at a clip's converted
 * bytes, so no samples are copied here. Open must succeed first; until then the playback calls
 * return without touching the mixer. The device format read back in Open decides which conversion
 * Play and Prepare ask a clip for. Play finishes through SetPan, and both share the remembered
 * levels that keep repeated pans away from the mixer.
 */
#include "platform/audio/SdlMixerBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace engine {

SdlMixerBackend::SdlMixerBackend(int channels, int rate, int bufferFrames)
    : channels_(channels), rate_(rate), bufferFrames_(bufferFrames) {
    assert(channels >= 1 && channels <= 256);
    assert(rate >= 11025 && rate <= 96000 && bufferFrames >= 256 && bufferFrames <= 8192);
}

SdlMixerBackend::~SdlMixerBackend() {
    // A failed Open shuts the audio subsystem itself, so there is nothing left to undo here.
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::Open(std::string& error) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(rate_, MIX_DEFAULT_FORMAT, 2, bufferFrames_) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device may settle on another rate or channel count than requested, so conversions and
    // offsets use what it reports.
    int freq = 0, ch = 0;
    Uint16 fmt = 0;
    Mix_QuerySpec(&freq, &fmt, &ch);
    deviceRate_ = freq;
    deviceFormat_ = fmt;
    deviceChannels_ = ch;
    Mix_AllocateChannels(channels_);
    chunks_.assign(size_t(channels_), Mix_Chunk{});
    panLevels_.assign(size_t(channels_), -1);
    open_ = true;
    return true;
}

void SdlMixerBackend::PanLevels(float pan, uint8_t& left, uint8_t& right) {
    // std::clamp lets NaN through, so non-finite pans become centre first.
    if (!std::isfinite(pan)) pan = 0.f;
    pan = std::clamp(pan, -1.f, 1.f);
    // A pan of 0.5 gives left 128 (127.5 rounded) and right 255; a pan of -1 gives 255 and 0.
    left = uint8_t(std::lround(255.f * std::min(1.f, 1.f - pan)));
    right = uint8_t(std::lround(255.f * std::min(1.f, 1.f + pan)));
}

void SdlMixerBackend::Play(int channel, const AudioClip& clip, double offset, bool repeat, float volume, float pan,
                           bool paused) {
    if (!open_) return;
    // The mixer may still read this channel's chunk: halt before pointing it elsewhere.
    Mix_HaltChannel(channel);
    const std::vector<uint8_t>* bytes = clip.ConvertedFor(deviceFormat_, deviceChannels_, deviceRate_);
    if (!bytes || bytes->empty()) return;
    const size_t frameBytes = size_t(SDL_AUDIO_BITSIZE(deviceFormat_) / 8 * deviceChannels_);
    // Counting whole frames keeps samples and channels aligned: with 16-bit stereo at 44100, an
    // offset of 0.5 s is 22050 frames of 4 bytes, so byte 88200.
    size_t start = size_t(std::max(0.0, std::floor(offset * deviceRate_))) * frameBytes;
    if (start >= bytes->size()) return;
    Mix_Chunk& c = chunks_[size_t(channel)];
    // Zero marks the buffer as not owned by the chunk; the clip has to keep its bytes alive while
    // the channel plays.
    c.allocated = 0;
    c.abuf = const_cast<Uint8*>(bytes->data()) + start;
    c.alen = Uint32(bytes->size() - start);
    c.volume = MIX_MAX_VOLUME;
    Mix_Volume(channel, int(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(channel, &c, repeat ? -1 : 0) < 0) return;
    // After the start: a channel that ends drops its effects, panning included.
    panLevels_[size_t(channel)] = -1;
    SetPan(channel, pan);
    if (paused) Mix_Pause(channel);
}

void SdlMixerBackend::Prepare(const AudioClip& clip) {
    if (open_) clip.ConvertedFor(deviceFormat_, deviceChannels_, deviceRate_);
}

void SdlMixerBackend::Stop(int channel) {
    if (open_) Mix_HaltChannel(channel);
}

void SdlMixerBackend::SetVolume(int channel, float volume) {
    if (open_) Mix_Volume(channel, int(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

void SdlMixerBackend::SetPan(int channel, float pan) {
    if (!open_) return;
    uint8_t left, right;
    PanLevels(pan, left, right);
    // The mixer registers and drops its panning effect as levels move between centre and side:
    // tell it only of real changes. Full levels on both sides take the effect off (flat sounds pay nothing).
    const int levels = left << 8 | right;
    if (panLevels_[size_t(channel)] == levels && Mix_Playing(channel)) return;
    panLevels_[size_t(channel)] = levels;
    Mix_SetPanning(channel, left, right);
}

void SdlMixerBackend::SetPaused(int channel, bool paused) {
    if (!open_) return;
    if (paused) Mix_Pause(channel);
    else Mix_Resume(channel);
}

}  // namespace engine
