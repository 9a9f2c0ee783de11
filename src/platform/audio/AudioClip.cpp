/*
 * Turns sound files or float samples into clips of interleaved 16-bit PCM with one or two
 * channels. LoadFile picks a reader by the file's first bytes; the WAV and OGG readers each fill a
 * Pcm, whose samples move into the clip once an incomplete last frame is cut off. Files that
 * cannot be read, or hold no sound, end in a ContentError. ConvertedFor later makes copies in an
 * output device's format on demand and keeps them with the clip.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/Assets.h"

namespace engine {
namespace {

// Converts interleaved PCM of any SDL format to 16-bit native-endian, at most two channels.
std::vector<int16_t> ToS16(const uint8_t* data, size_t bytes, SDL_AudioFormat format, int channels, int rate,
                           int outChannels, const std::string& what) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, Uint8(channels), rate, AUDIO_S16SYS, Uint8(outChannels), rate) < 0)
        throw ContentError(what + ": unsupported sample format (" + SDL_GetError() + ")");
    // SDL converts in place and may need len_mult times the input size on the way, so the buffer
    // is made that large up front.
    std::vector<uint8_t> buf(bytes * size_t(std::max(1, cvt.len_mult)));
    if (bytes) std::memcpy(buf.data(), data, bytes);
    cvt.buf = buf.data();
    cvt.len = int(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        throw ContentError(what + ": cannot convert the samples (" + SDL_GetError() + ")");
    // len_cvt is set only by a conversion; when none was needed the input bytes are already the
    // result.
    size_t outBytes = cvt.needed ? size_t(cvt.len_cvt) : bytes;
    std::vector<int16_t> out(outBytes / sizeof(int16_t));
    std::memcpy(out.data(), buf.data(), out.size() * sizeof(int16_t));
    return out;
}

// Decoded sound on its way to a clip. The samples are interleaved, so their number is frames times
// channels.
struct Pcm {
    std::vector<int16_t> samples;
    int rate = 0, channels = 0;
};

// Walks a RIFF file's chunks before SDL reads it: SDL sizes its buffer by the "data" chunk's header,
// so a damaged 100-byte file claiming gigabytes would be allocated in full. A chunk that runs past
// the end of the file is refused.
void CheckWavChunks(const std::string& path, const std::string& what) {
    std::error_code ec;
    const uintmax_t fileSize = std::filesystem::file_size(path, ec);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // The size lookup and the open can fail independently, so a file that did open is closed
    // before the throw.
    if (ec || !f) {
        if (f) std::fclose(f);
        throw ContentError(what + ": cannot read the file");
    }
    // RIFF sizes are little-endian; putting the bytes together by hand gives the same number on
    // any host. Bytes 10 01 00 00 (hex) give 272.
    auto word = [](const uint8_t* b) { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24; };
    uint8_t head[12];
    bool ok = std::fread(head, 1, 12, f) == 12 && std::memcmp(head + 8, "WAVE", 4) == 0;
    // The chunks start after the 12-byte header: "RIFF", its size and "WAVE".
    uintmax_t at = 12;
    std::string problem = ok ? "" : "not a WAVE file";
    // Fewer than 8 bytes left cannot hold a chunk header, so such a tail is passed over.
    while (ok && at + 8 <= fileSize) {
        uint8_t chunk[8];
        if (std::fseek(f, long(at), SEEK_SET) != 0 || std::fread(chunk, 1, 8, f) != 8) break;
        // Held in the wide type so that the sums below do not wrap at 32 bits when a header claims
        // nearly 4 GB.
        const uintmax_t size = word(chunk + 4);
        if (at + 8 + size > fileSize) {
            problem = "chunk \"" + std::string(reinterpret_cast<const char*>(chunk), 4) + "\" of " +
                      std::to_string(size) + " bytes runs past the end of the file (" + std::to_string(fileSize) + " bytes)";
            ok = false;
            break;
        }
        // A 5-byte chunk at 12 puts the next one at 12 + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1);  // chunks are padded to an even length
    }
    std::fclose(f);
    if (!ok) throw ContentError(what + ": not a readable WAV file (" + problem + ")");
}

Pcm ReadWav(const std::string& path, const std::string& what) {
    CheckWavChunks(path, what);
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len))
        throw ContentError(what + ": not a readable WAV file (" + SDL_GetError() + ")");
    Pcm p;
    p.rate = spec.freq;
    // Mono stays mono; six channels are mixed down to two.
    p.channels = std::min<int>(spec.channels, 2);
    try {
        p.samples = ToS16(buf, len, spec.format, spec.channels, spec.freq, p.channels, what);
    } catch (...) {
        // The buffer belongs to SDL, so it is freed here as well as on the normal path when the
        // conversion throws.
        SDL_FreeWAV(buf);
        throw;
    }
    SDL_FreeWAV(buf);
    return p;
}

Pcm ReadOgg(const std::string& path, const std::string& what) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) throw ContentError(what + ": not a readable OGG Vorbis file");
    const vorbis_info* info = ov_info(&vf, -1);
    const int channels = info ? info->channels : 0;
    const int rate = info ? int(info->rate) : 0;
    if (channels < 1 || rate < 1) {
        ov_clear(&vf);
        throw ContentError(what + ": OGG file without a Vorbis stream");
    }
    std::vector<uint8_t> bytes;
    char chunk[8192];
    // ov_read is asked for the host's byte order, so its bytes can be copied straight into int16_t
    // samples.
    const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    for (;;) {
        int section = 0;
        // Asks for signed 16-bit samples. One call may return less than a full chunk; n is the
        // number of bytes written, 0 at the end of the stream and negative on an error.
        long n = ov_read(&vf, chunk, sizeof chunk, bigEndian, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) {
            if (n == OV_HOLE) continue;  // a gap in the stream: the decoder resynchronises
            ov_clear(&vf);
            throw ContentError(what + ": damaged OGG Vorbis data");
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ov_clear(&vf);
    Pcm p;
    p.rate = rate;
    p.channels = std::min(channels, 2);
    // One or two channels are already in the clip's layout; only more than two go through SDL to
    // be mixed down.
    if (channels <= 2) {
        p.samples.resize(bytes.size() / sizeof(int16_t));
        std::memcpy(p.samples.data(), bytes.data(), p.samples.size() * sizeof(int16_t));
    } else {
        p.samples = ToS16(bytes.data(), bytes.size(), AUDIO_S16SYS, channels, rate, 2, what);
    }
    return p;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& fullPath, const std::string& shownAs) {
    const std::string what = shownAs.empty() ? fullPath : shownAs;
    std::FILE* f = std::fopen(fullPath.c_str(), "rb");
    if (!f) throw ContentError(what + ": no such file");
    // The content decides the reader, not the file extension. A file shorter than four bytes
    // matches neither kind.
    char magic[4] = {};
    size_t got = std::fread(magic, 1, 4, f);
    std::fclose(f);
    Pcm p;
    if (got == 4 && std::memcmp(magic, "RIFF", 4) == 0) p = ReadWav(fullPath, what);
    else if (got == 4 && std::memcmp(magic, "OggS", 4) == 0) p = ReadOgg(fullPath, what);
    else throw ContentError(what + ": not a WAV or OGG file");
    // Less than one full frame counts as empty.
    if (p.samples.size() < size_t(p.channels)) throw ContentError(what + ": the sound has no samples");
    // Drops a partial last frame, so that the count divides evenly by the channels: 7 stereo
    // values become 6.
    p.samples.resize(p.samples.size() - p.samples.size() % size_t(p.channels));
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<AudioClip>(new AudioClip(std::filesystem::path(fullPath).stem().string(),
                                                    std::move(p.samples), p.rate, p.channels));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, const std::vector<float>& samples, int rate,
                                                  int channels) {
    assert((channels == 1 || channels == 2) && rate >= 8000 && rate <= 192000);
    assert(samples.size() >= size_t(channels) && samples.size() % size_t(channels) == 0);
    std::vector<int16_t> s(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // NaN and infinities become silence; clamp would let a NaN through to lround, which has no
        // defined result for it.
        float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.f, 1.f) : 0.f;
        // Scaling by 32767 on both sides keeps the range symmetric: -1 gives -32767, and 0.5 gives
        // 16384 after rounding.
        s[i] = int16_t(std::lround(v * 32767.f));
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(s), rate, channels));
}

// Looks for a kept copy of the same format, channels and rate before converting. Entries are not
// removed while the clip lives, so the returned pointer stays good as long as the clip does.
const std::vector<uint8_t>* AudioClip::ConvertedFor(uint16_t format, int channels, int rate) const {
    for (auto& c : converted_)
        if (c->format == format && c->channels == channels && c->rate == rate) return &c->bytes;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, Uint8(channels_), rate_, format, Uint8(channels), rate) < 0)
        return nullptr;
    const size_t bytes = samples_.size() * sizeof(int16_t);
    auto c = std::make_unique<Converted>();
    c->format = format;
    c->channels = channels;
    c->rate = rate;
    c->bytes.resize(bytes * size_t(std::max(1, cvt.len_mult)));
    std::memcpy(c->bytes.data(), samples_.data(), bytes);
    if (cvt.needed) {
        cvt.buf = c->bytes.data();
        cvt.len = int(bytes);
        // The copy is not stored yet, so a failure keeps nothing and a later call tries again.
        if (SDL_ConvertAudio(&cvt) < 0) return nullptr;
        // The converter works in a buffer len_mult times the input (room for its float stages); the
        // clip keeps only the converted bytes, or every sound would hold that room for good.
        c->bytes.resize(size_t(cvt.len_cvt));
        c->bytes.shrink_to_fit();
    } else {
        c->bytes.resize(bytes);
    }
    // The list holds pointers to its entries, so growing it does not move the byte vectors handed
    // out earlier.
    converted_.push_back(std::move(c));
    return &converted_.back()->bytes;
}

}  // namespace engine
