// PNG images as textures and as interface sprites.
#include "FuzzKit.h"
#include "platform/core/Assets.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Sprite.h"

// Writes the input to one PNG file and feeds it to both loaders. Each has its own try block, so a
// refusal by the texture loader still lets the sprite loader run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Engine();
    const std::string path = fuzzkit::WriteFile(fuzzkit::ContentDir() + "/fuzz.png", data, size);
    try {
        engine::Texture2D::LoadPng(path);
    } catch (const engine::ContentError&) {
    }
    try {
        engine::Sprite::LoadFile(path);
    } catch (const engine::ContentError&) {
    }
    return 0;
}
