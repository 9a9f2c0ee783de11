// A picture for UI images: RGBA pixels (rows from the top) and their size, loaded from PNG by content
// path ("sprites/Coin.png") or made in code. The UI drawer makes a GL texture of it on first draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite {
public:
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, RGBA, top row first

    static std::shared_ptr<Sprite> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    // Decodes a PNG (or any format stb_image reads); throws ContentError with the reason.
    static std::shared_ptr<Sprite> LoadFile(const std::string& fullPath);

    // Unique for the life of the program: the UI drawer keys its GL textures by it.
    const uint64_t id = NextId();

private:
    static uint64_t NextId();
};

}  // namespace engine
