// A look at a PNG file before the image decoder gets it: the decoder trusts the lengths in the file
// (it allocates what a chunk claims before reading it) and grows its output for as long as the
// compressed stream goes on, so a damaged or hostile file of a few bytes can make it allocate
// gigabytes. This walks the chunks, refuses one longer than the file and sizes beyond any image the
// game uses, and inflates the image data in small pieces to check it holds no more bytes than the
// header's size calls for.
#pragma once

#include <string>

namespace engine {

// Largest side and pixel count an image file may have: 8192 x 8192 (256 MB as RGBA).
constexpr long long kMaxImageSide = 8192;

// Empty when the file at `fullPath` is a PNG whose data fits its header; otherwise why not.
std::string CheckPngFile(const std::string& fullPath);
std::string CheckPngBytes(const unsigned char* bytes, size_t size);

}  // namespace engine
