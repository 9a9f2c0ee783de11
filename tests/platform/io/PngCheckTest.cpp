// The PNG check ahead of the image decoder: chunks longer than the file, headers beyond any image the
// game uses and image data longer than the header's size are refused before the decoder allocates
// what they claim.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <zlib.h>

#include "TestKit.h"
#include "platform/io/PngCheck.h"

namespace {

// A 16 x 16 RGBA image with one stray byte after its header, so that the image data chunk reads as
// 1,577,058,343 bytes long in a 94-byte file: the decoder allocated that much before reading it.
const std::vector<unsigned char> kLongChunk = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0xf3, 0xff,
    0x61, 0x5e, 0x00, 0x00, 0x27, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xdf, 0xc3, 0xf0,
    0x1f, 0x19, 0x8b, 0x60, 0x54, 0xa0, 0x60, 0x42, 0xf2, 0x0c, 0xc3, 0xc0, 0x00, 0x52, 0x35, 0xa0,
    0xcb, 0x0f, 0x07, 0x03, 0x46, 0xd3, 0xc1, 0x68, 0x3a, 0x00, 0x62, 0x00, 0x97, 0x53, 0x1e, 0x9f,
    0x46, 0x4e, 0x1d, 0x69, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x82
};

// The smallest PNG header chunk for a w x h 8-bit RGBA image, with no image data after it.
std::vector<unsigned char> HeaderOnly(uint32_t w, uint32_t h) {
    std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // depth, colour, methods, interlace, CRC
    return b;
}

TEST(PngCheck, DataBeyondTheHeadersSizeAndOversizedHeadersAreRefused) {
    EXPECT_EQ(engine::CheckPngBytes(kLongChunk.data(), kLongChunk.size()), "a chunk runs past the end of the file");
    // The same image with the stray byte gone and its data inflating to more than 16 x 16 pixels.
    std::vector<unsigned char> bomb(kLongChunk.begin(), kLongChunk.begin() + 33);
    std::vector<unsigned char> zeros(100000, 0), packed(compressBound(uLong(zeros.size())));
    uLongf packedSize = uLongf(packed.size());
    ASSERT_EQ(compress(packed.data(), &packedSize, zeros.data(), uLong(zeros.size())), Z_OK);
    for (int s = 24; s >= 0; s -= 8) bomb.push_back(static_cast<unsigned char>(packedSize >> s));
    bomb.insert(bomb.end(), {'I', 'D', 'A', 'T'});
    bomb.insert(bomb.end(), packed.begin(), packed.begin() + long(packedSize));
    bomb.insert(bomb.end(), {0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0, 0, 0, 0});
    EXPECT_EQ(engine::CheckPngBytes(bomb.data(), bomb.size()), "more image data than a 1040-byte image holds");
    auto huge = HeaderOnly(9000, 16);
    EXPECT_EQ(engine::CheckPngBytes(huge.data(), huge.size()), "the image is 9000x16 (each side from 1 to 8192)");
    auto empty = HeaderOnly(0, 16);
    EXPECT_EQ(engine::CheckPngBytes(empty.data(), empty.size()), "the image is 0x16 (each side from 1 to 8192)");
    const std::vector<unsigned char> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0};
    EXPECT_EQ(engine::CheckPngBytes(notPng.data(), notPng.size()), "not a PNG file");
    auto cut = kLongChunk;
    cut.resize(40);  // inside the image data chunk
    EXPECT_EQ(engine::CheckPngBytes(cut.data(), cut.size()), "a chunk runs past the end of the file");
}

TEST(PngCheck, TheGamesOwnImagesPass) {
    int checked = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(testkit::RepoContentDir() + "/sprites"))
        if (e.path().extension() == ".png") {
            EXPECT_EQ(engine::CheckPngFile(e.path().string()), "") << e.path();
            ++checked;
        }
    EXPECT_GT(checked, 10);
}

}  // namespace
