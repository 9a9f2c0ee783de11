// The silent backend: keeps what each mixing channel would play, for tests and for runs without
// an audio device (headless runs, machines without sound).
#pragma once

#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class HeadlessAudioBackend : public AudioBackend {
public:
    // channels: mixing channels, 1..256.
    explicit HeadlessAudioBackend(int channels = 24);

    struct Channel {
        const AudioClip* clip = nullptr;  // null when the channel is idle
        double offset = 0;                // seconds into the clip where the channel started
        bool repeat = false;
        float volume = 0;                 // the gain the channel would play at, 0..1
        float pan = 0;                    // -1 left .. 1 right
        bool paused = false;
        int starts = 0;  // how often the channel has been (re)started
    };
    const std::vector<Channel>& channels() const { return channels_; }

    bool Open(std::string&) override { return true; }
    bool audible() const override { return false; }
    int channelCount() const override { return int(channels_.size()); }
    void Play(int channel, const AudioClip& clip, double offset, bool repeat, float volume, float pan,
              bool paused) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    void SetPan(int channel, float pan) override;
    void SetPaused(int channel, bool paused) override;

private:
    std::vector<Channel> channels_;
};

}  // namespace engine
