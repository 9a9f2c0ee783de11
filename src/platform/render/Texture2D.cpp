/*
 * Stores an image as rows of RGBA bytes and converts to and from 0..1 colours at each pixel
 * access. LoadPng checks and decodes a file, then hands the bytes to SetPixels, which raises the
 * version itself; edits by SetPixel need Apply() afterwards.
 */
#include "platform/render/Texture2D.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>

#include "platform/core/Assets.h"
#include "platform/io/PngCheck.h"

namespace engine {
namespace {
// Clamps, then rounds to the nearest byte: 0.5 gives 127.5 and so 128, and 1.7 gives 255.
uint8_t ToByte(float v) { return uint8_t(std::lround(Mathf::Clamp01(v) * 255.f)); }
}  // namespace

Texture2D::Texture2D(int width, int height, Color fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(size_t(width_) * height_ * 4) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = ToByte(fill.r);
        pixels_[i + 1] = ToByte(fill.g);
        pixels_[i + 2] = ToByte(fill.b);
        pixels_[i + 3] = ToByte(fill.a);
    }
}

Color Texture2D::GetPixel(int x, int y) const {
    // An empty image has no pixel to clamp to: the upper bound would be -1.
    if (width_ == 0 || height_ == 0) return Color::Clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Pixel (2, 1) of an image 4 wide starts at byte (1 * 4 + 2) * 4 = 24.
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture2D::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // A buffer of the wrong size empties the image, so the size and the bytes always agree after
    // this call.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4) {
        width_ = height_ = 0;
        pixels_.clear();
    } else {
        width_ = width;
        height_ = height;
        pixels_ = std::move(rgba);
    }
    ++version_;
}

std::shared_ptr<Texture2D> Texture2D::LoadPng(const std::string& fullPath) {
    if (std::string why = CheckPngFile(fullPath); !why.empty()) throw ContentError("cannot read image: " + why);
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds, which the w * h * 4 copy below relies on;
    // `channels` gets the file's own count.
    stbi_uc* data = stbi_load(fullPath.c_str(), &w, &h, &channels, 4);
    if (!data) throw ContentError(std::string("cannot read image: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
    auto t = std::make_shared<Texture2D>();
    t->SetPixels(w, h, std::vector<uint8_t>(data, data + size_t(w) * h * 4));
    stbi_image_free(data);
    return t;
}

bool Texture2D::WritePng(const std::string& fullPath, int width, int height, const uint8_t* rgba) {
    return stbi_write_png(fullPath.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace engine
