// A 2D image in 8-bit RGBA, from a PNG file (stb) or from generated pixels. The pixels stay in memory
// (headless runs and tests read them); the GL renderer uploads a copy on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Texture2D {
public:
    Texture2D() = default;
    Texture2D(int width, int height, Color fill = Color::White());

    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }
    // Rows from the top of the image, 4 bytes per pixel.
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    Color GetPixel(int x, int y) const;      // clamped to the image
    void SetPixel(int x, int y, Color c);    // ignored outside the image
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);  // rgba.size() == w*h*4
    void Apply() { ++version_; }             // after SetPixel: the GPU copy is stale
    unsigned version() const { return version_; }

    bool linear = true;  // bilinear filtering with mipmaps; false: nearest (pixel art)
    bool repeat = true;  // wrap mode: repeat or clamp to edge

    // Reads a PNG; throws ContentError naming the file when it cannot.
    static std::shared_ptr<Texture2D> LoadPng(const std::string& fullPath);
    // Writes `rgba` (rows from the top) as PNG; false when the file cannot be written.
    static bool WritePng(const std::string& fullPath, int width, int height, const uint8_t* rgba);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    unsigned version_ = 0;
};

}  // namespace engine
