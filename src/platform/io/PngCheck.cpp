/*
 * Checks a PNG held in memory chunk by chunk, without keeping its pixels. The header must come
 * before the image data, since it fixes how many bytes the data may unpack to; the data chunks
 * then feed one zlib stream whose output is counted against that number. The first problem found
 * is put into a string, which ends the walk and becomes the result.
 */
#include "platform/io/PngCheck.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {
namespace {

uint32_t BigEndian(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Bytes of filtered scanlines for a w x h image at `bitsPerPixel`, each line led by its filter byte.
unsigned long long LineBytes(unsigned long long w, unsigned long long h, unsigned bitsPerPixel) {
    // An Adam7 pass without pixels has no lines, so it has no filter bytes either.
    if (w == 0 || h == 0) return 0;
    // Pixels are packed and each line is rounded up to whole bytes: 10 pixels at 1 bit take (10 +
    // 7) / 8 = 2 bytes, 3 with the filter byte.
    return h * (1 + (w * bitsPerPixel + 7) / 8);
}

}  // namespace

std::string CheckPngBytes(const unsigned char* bytes, size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return "not a PNG file";
    size_t at = 8;
    unsigned long long expected = 0;
    bool header = false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return "cannot start the decompressor";
    std::array<unsigned char, 16384> scratch;
    unsigned long long produced = 0;
    std::string why;
    bool ended = false;
    while (why.empty() && at < size) {
        // A chunk: length, type, the data, a checksum.
        const uint32_t length = size - at >= 12 ? BigEndian(bytes + at) : 0;
        const unsigned char* type = bytes + at + 4;
        // Length, type and checksum take 12 bytes around the data. The first test guards the
        // subtraction in the second, which would wrap if fewer than 12 bytes were left.
        if (size - at < 12 || length > size - at - 12) {
            why = "a chunk runs past the end of the file";
            break;
        }
        const unsigned char* data = bytes + at + 8;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            const unsigned long long w = BigEndian(data), h = BigEndian(data + 4);
            const unsigned depth = data[8], colour = data[9], interlace = data[12];
            static const unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
            // Checked before the sizes are multiplied: with sides up to 8192 and at most 4 * 16 =
            // 64 bits per pixel, the byte count fits easily.
            if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) {
                why = "the image is " + std::to_string(w) + "x" + std::to_string(h) + " (each side from 1 to " +
                      std::to_string(kMaxImageSide) + ")";
                break;
            }
            // Types 1 and 5 have 0 channels in the table and are refused; testing against 6 first
            // keeps the index in range.
            if (colour > 6 || kChannels[colour] == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)) {
                why = "unknown colour type or bit depth";
                break;
            }
            const unsigned bpp = kChannels[colour] * depth;
            if (interlace == 0) {
                expected = LineBytes(w, h, bpp);
            } else {
                // Adam7: seven reduced images, each with scanlines of its own.
                static const unsigned kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
                for (const auto& p : kPass) {
                    // A pass starts at column p[0] and takes one in p[2], rounded up: for w = 10
                    // the first pass has (10 - 0 + 7) / 8 = 2 columns, the second (10 - 4 + 7) / 8
                    // = 1. The comparison keeps the unsigned subtraction from wrapping.
                    const unsigned long long pw = w > p[0] ? (w - p[0] + p[2] - 1) / p[2] : 0;
                    const unsigned long long ph = h > p[1] ? (h - p[1] + p[3] - 1) / p[3] : 0;
                    expected += LineBytes(pw, ph, bpp);
                }
            }
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!header) {
                why = "image data before the header";
                break;
            }
            z.next_in = const_cast<unsigned char*>(data);
            z.avail_in = length;
            // The stream may span several IDAT chunks, so z keeps its state between them. Input
            // after the stream's end is left unread.
            while (z.avail_in > 0 && !ended) {
                z.next_out = scratch.data();
                z.avail_out = uInt(scratch.size());
                const int r = inflate(&z, Z_NO_FLUSH);
                produced += scratch.size() - z.avail_out;
                // Tested after each piece of at most 16384 bytes, so unpacking stops within one
                // piece of the limit.
                if (produced > expected) {
                    why = "more image data than a " + std::to_string(expected) + "-byte image holds";
                    break;
                }
                if (r == Z_STREAM_END) ended = true;
                else if (r != Z_OK) {
                    why = "damaged image data";
                    break;
                }
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + size_t(length);
    }
    inflateEnd(&z);
    if (why.empty() && !header) why = "no image header";
    return why;
}

std::string CheckPngFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return "cannot open the file";
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return CheckPngBytes(bytes.data(), bytes.size());
}

}  // namespace engine
