// The output side of the audio system: a fixed number of mixing channels that play a clip each.
// AudioSystem decides what plays where and when it ends; a backend only makes it heard (SDL2_mixer)
// or keeps the channel state for tests (headless). Called on the main thread at the end of a frame.
#pragma once

#include <string>

namespace engine {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Opens the output; false with `error` set when there is no device.
    virtual bool Open(std::string& error) = 0;
    virtual bool audible() const = 0;     // false for the headless backend
    virtual int channelCount() const = 0;  // mixing channels, fixed once open

    // Plays `clip` on `channel` from `offset` seconds into it, replacing what the channel played;
    // `repeat` plays it again from that point forever. volume 0..1; pan -1 (left only) .. 1 (right only).
    virtual void Play(int channel, const AudioClip& clip, double offset, bool repeat, float volume, float pan,
                      bool paused) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual void SetPan(int channel, float pan) = 0;
    virtual void SetPaused(int channel, bool paused) = 0;
    // Readies `clip` for this output when it is loaded, so that its first play does no work: the
    // mixer's copy in the device's format is made with the scene's other content, not in the middle
    // of the fight whose explosion or win jingle first plays it.
    virtual void Prepare(const AudioClip&) {}
};

}  // namespace engine
