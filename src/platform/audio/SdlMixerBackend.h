// The audible backend: SDL2_mixer channels playing clips converted to the device's format.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace engine {

class SdlMixerBackend : public AudioBackend {
public:
    // channels: mixing channels, 1..256. rate: output samples per second, 11025..96000.
    // bufferFrames: device buffer, 256..8192 (latency = bufferFrames / rate seconds).
    explicit SdlMixerBackend(int channels = 24, int rate = 44100, int bufferFrames = 1024);
    ~SdlMixerBackend() override;

    bool Open(std::string& error) override;
    bool audible() const override { return open_; }
    int channelCount() const override { return channels_; }
    void Play(int channel, const AudioClip& clip, double offset, bool repeat, float volume, float pan,
              bool paused) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    void SetPan(int channel, float pan) override;

    // The mixer's left and right levels (0..255) for a pan of -1..1: the far side fades out while
    // the near side stays full, so a centred sound keeps its whole loudness.
    static void PanLevels(float pan, uint8_t& left, uint8_t& right);
    void SetPaused(int channel, bool paused) override;
    void Prepare(const AudioClip& clip) override;

private:
    int channels_, rate_, bufferFrames_;
    bool open_ = false;
    int deviceRate_ = 0, deviceChannels_ = 0;
    Uint16 deviceFormat_ = 0;
    // One chunk per channel: a view into a clip's converted samples (the clip owns the bytes).
    std::vector<Mix_Chunk> chunks_;
    std::vector<int> panLevels_;  // left << 8 | right last given to each channel, -1 unknown
};

}  // namespace engine
