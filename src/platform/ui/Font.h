// A TrueType font baked once into a single-channel glyph atlas (stb_truetype) for UI text:
// Latin-1 code points 32..255 at a fixed bake size, scaled to each label's size when drawn.
#pragma once

#include <stb_truetype.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Font {
public:
    static constexpr float kBakePixels = 48.f;  // glyph height in the atlas, pixels
    static constexpr int kAtlasWidth = 1024, kAtlasHeight = 512;
    static constexpr int kFirstChar = 32, kCharCount = 224;

    // Reads and bakes a .ttf; null (and an error line) when the file cannot be used.
    static std::unique_ptr<Font> Load(const std::string& path);
    // DejaVu Sans from the system fonts.
    static const char* DefaultPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

    const stbtt_bakedchar& Glyph(unsigned codepoint) const;  // '?' for code points it lacks
    float ascent() const { return ascent_; }                 // bake pixels above the baseline
    float lineHeight() const { return lineHeight_; }         // bake pixels from line to line
    const std::vector<unsigned char>& atlas() const { return atlas_; }
    // A fully covered texel of the atlas: plain coloured quads sample it, so they share the text's
    // texture and draw call.
    float whiteU() const { return (float(kAtlasWidth) - 1.f) / float(kAtlasWidth); }
    float whiteV() const { return (float(kAtlasHeight) - 1.f) / float(kAtlasHeight); }


private:
    std::vector<unsigned char> atlas_;
    stbtt_bakedchar chars_[kCharCount];
    float ascent_ = 0, lineHeight_ = 0;
};

}  // namespace engine
