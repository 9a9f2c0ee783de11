// glTF models and their animation clips: the bytes as a .gltf file (JSON) or, starting with "glTF",
// as a binary .glb.
#include <cstring>

#include "FuzzKit.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/Assets.h"
#include "platform/render/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Engine();
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    const std::string path = fuzzkit::WriteFile(fuzzkit::ContentDir() + (binary ? "/fuzz.glb" : "/fuzz.gltf"), data, size);
    try {
        engine::Model::Load(path);
    } catch (const engine::ContentError&) {
    }
    try {
        engine::AnimationClip::LoadGltf(path, "");
    } catch (const engine::ContentError&) {
    }
    return 0;
}
