/*
 * Stores channel commands instead of sounding them: Play overwrites a channel's settings, the
 * setters change one field each and Stop clears the clip.
 */
#include "platform/audio/HeadlessAudioBackend.h"

#include <cassert>

namespace engine {

HeadlessAudioBackend::HeadlessAudioBackend(int channels) : channels_(size_t(channels)) {
    assert(channels >= 1 && channels <= 256);
}

void HeadlessAudioBackend::Play(int channel, const AudioClip& clip, double offset, bool repeat, float volume,
                                float pan, bool paused) {
    // A channel out of range throws here, a negative one too, as the cast makes it huge.
    Channel& c = channels_.at(size_t(channel));
    // Not owned: the caller must stop the channel before releasing the clip.
    c.clip = &clip;
    c.offset = offset;
    c.repeat = repeat;
    c.volume = volume;
    c.pan = pan;
    c.paused = paused;
    // Stop does not reset this count.
    ++c.starts;
}

void HeadlessAudioBackend::Stop(int channel) {
    Channel& c = channels_.at(size_t(channel));
    c.clip = nullptr;
    c.paused = false;
}

void HeadlessAudioBackend::SetVolume(int channel, float volume) { channels_.at(size_t(channel)).volume = volume; }
void HeadlessAudioBackend::SetPan(int channel, float pan) { channels_.at(size_t(channel)).pan = pan; }
void HeadlessAudioBackend::SetPaused(int channel, bool paused) { channels_.at(size_t(channel)).paused = paused; }

}  // namespace engine
