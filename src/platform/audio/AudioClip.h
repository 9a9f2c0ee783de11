// A sound asset: 16-bit PCM samples in memory, read from a WAV or OGG file or made in code.
// Loaded once through Assets and shared by every source that plays it; never changes after load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    std::string name;  // the file's stem, or the name given in code

    // Reads a WAV (any format SDL can read) or an OGG Vorbis file; throws ContentError with the
    // reason, naming the file as `shownAs` (the content path) when given.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& fullPath, const std::string& shownAs = {});
    // A clip from samples in -1..1 (values outside are clipped), interleaved when channels is 2.
    // rate: samples per second per channel, 8000..192000.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<float>& samples, int rate,
                                                  int channels = 1);

    int frequency() const { return rate_; }   // samples per second per channel
    int channels() const { return channels_; }  // 1 or 2
    int64_t frames() const { return int64_t(samples_.size()) / channels_; }
    double length() const { return rate_ > 0 ? double(frames()) / rate_ : 0.0; }  // seconds
    const std::vector<int16_t>& samples() const { return samples_; }  // interleaved

    // The samples converted to an output device's format, made once per format and kept with the
    // clip (the mixer reads them while the clip plays). Null when SDL cannot convert. Main thread only.
    const std::vector<uint8_t>* ConvertedFor(uint16_t format, int channels, int rate) const;
    size_t conversionsKept() const { return converted_.size(); }

private:
    AudioClip(std::string n, std::vector<int16_t> s, int rate, int channels)
        : name(std::move(n)), rate_(rate), channels_(channels), samples_(std::move(s)) {}

    int rate_;
    int channels_;
    std::vector<int16_t> samples_;

    struct Converted {
        uint16_t format;
        int channels, rate;
        std::vector<uint8_t> bytes;
    };
    mutable std::vector<std::unique_ptr<Converted>> converted_;
};

}  // namespace engine
