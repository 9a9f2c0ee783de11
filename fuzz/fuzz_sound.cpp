// Sound files: WAV, or OGG Vorbis when the bytes start with "OggS".
#include <cstring>

#include "FuzzKit.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Engine();
    const bool ogg = size >= 4 && std::memcmp(data, "OggS", 4) == 0;
    const std::string path = fuzzkit::WriteFile(fuzzkit::ContentDir() + (ogg ? "/fuzz.ogg" : "/fuzz.wav"), data, size);
    try {
        engine::AudioClip::LoadFile(path);
    } catch (const engine::ContentError&) {
    }
    return 0;
}
