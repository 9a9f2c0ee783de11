/*
 * Builds sprites from raw pixels or an image file; LoadFile ends in FromPixels, so both share its
 * size check.
 */
#include "platform/ui/Sprite.h"

#include <stb_image.h>

#include "platform/core/Assets.h"
#include "platform/io/PngCheck.h"

namespace engine {

uint64_t Sprite::NextId() {
    static uint64_t next = 1;
    return next++;
}

std::shared_ptr<Sprite> Sprite::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto s = std::make_shared<Sprite>();
    // Multiplied as size_t because the product could overflow an int; a 2x3 sprite needs exactly
    // 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        throw ContentError("sprite pixels do not match a size of " + std::to_string(width) + "x" + std::to_string(height));
    s->width = width;
    s->height = height;
    s->pixels = std::move(rgba);
    return s;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& fullPath) {
    if (std::string why = CheckPngFile(fullPath); !why.empty()) throw ContentError("cannot read image: " + why);
    int w = 0, h = 0, n = 0;
    // The 4 makes the decoder deliver RGBA whatever channels the file has, which the size
    // arithmetic below relies on.
    unsigned char* data = stbi_load(fullPath.c_str(), &w, &h, &n, 4);
    if (!data) throw ContentError(std::string("cannot read image: ") + stbi_failure_reason());
    std::vector<uint8_t> px(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return FromPixels(w, h, std::move(px));
}

}  // namespace engine
