/*
 * Bakes a TrueType file into an atlas with its line metrics, and looks up glyphs in it. Load hands
 * out a font only once its glyphs have fitted, so callers need only test for null.
 */
#include "platform/ui/Font.h"

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace engine {

std::unique_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // A file that cannot be opened reads as empty and ends here too.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        Log::Error("UI font " + path + " cannot be read; text is not drawn");
        return nullptr;
    }
    auto f = std::make_unique<Font>();
    f->atlas_.assign(size_t(kAtlasWidth) * kAtlasHeight, 0);
    // A positive result is the first unused row, so 510 is the highest that leaves rows 510 and
    // 511 free.
    int used = stbtt_BakeFontBitmap(ttf.data(), 0, kBakePixels, f->atlas_.data(), kAtlasWidth, kAtlasHeight, kFirstChar,
                                    kCharCount, f->chars_);
    // 0 or less: the glyphs did not fit; they must also leave the bottom rows for the white block.
    if (used <= 0 || used > kAtlasHeight - 2) {
        Log::Error("UI font " + path + " does not fit its glyph atlas; text is not drawn");
        return nullptr;
    }
    // The block is 2 by 2 because whiteU and whiteV point at the corner its four texels share,
    // where smoothed sampling blends them all.
    for (int y = kAtlasHeight - 2; y < kAtlasHeight; ++y)
        for (int x = kAtlasWidth - 2; x < kAtlasWidth; ++x) f->atlas_[size_t(y) * kAtlasWidth + x] = 255;
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float s = stbtt_ScaleForPixelHeight(&info, kBakePixels);
    f->ascent_ = float(ascent) * s;
    // The descent is negative below the baseline, so subtracting it adds height.
    f->lineHeight_ = float(ascent - descent + gap) * s;
    return f;
}

const stbtt_bakedchar& Font::Glyph(unsigned cp) const {
    if (cp < unsigned(kFirstChar) || cp >= unsigned(kFirstChar + kCharCount)) cp = '?';
    return chars_[cp - kFirstChar];
}

}  // namespace engine
