// The UI of one frame as triangles: every laid-out element's image, text and open drop-down list,
// in drawing order, grouped into batches that share a texture. Built on the CPU (tests read it
// headless); the UI drawer uploads it and issues one draw call per batch.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/PointerHandler.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace engine {

class Font;
class Sprite;
class Text;
class Image;
class Dropdown;
class UiLayout;
struct UiElement;

struct UiVertex {
    float x, y;  // screen pixels, bottom-left origin
    float u, v;  // texture coordinates, v = 0 at the top row of the picture
    uint8_t r, g, b, a;
};

struct UiBatch {
    // Plain: the white texture (no font). Glyphs: the font atlas, which also holds plain quads.
    enum Kind : uint8_t { Plain, Picture, Glyphs } kind = Plain;
    const Sprite* sprite = nullptr;  // for Picture
    int first = 0, count = 0;        // vertices
};

class UiMesh {
public:
    // `font` may be null: text is then left out.
    void Build(const UiLayout& layout, const Font* font);
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }

    // What Build adds for one image and one label (tests build single elements this way).
    // `scale` is the canvas's screen pixels per canvas unit (sliced borders keep their canvas size).
    void AddImage(const Image& image, const ScreenRect& rect, Color tint, float alpha, float scale = 1.f);
    void AddText(const Text& text, const ScreenRect& rect, float scale, float alpha, const Font& font);
    void Clear();

private:
    struct LabelStyle {
        int fontSize;
        TextAnchor alignment;
        bool richText, wrap;
        float lineSpacing;
    };
    void AddLabel(std::string_view text, Color color, const LabelStyle& style, const ScreenRect& rect, float scale,
                  float alpha, const Font& font);
    void Begin(UiBatch::Kind kind, const Sprite* sprite);
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c);
    void Vertex(float x, float y, float u, float v, Color c);
    void Sliced(const Image& im, const Sprite& s, const ScreenRect& r, float scale, Color c);
    void RadialFill(const ScreenRect& r, float fill, int origin, bool clockwise, Color c);
    void AddDropdownList(const Dropdown& d, const UiElement& e, const Font* font);

    struct Glyph {
        unsigned cp;
        Color color;
    };
    struct Line {
        int begin, end;
        float width;
    };
    // Plain quads go into the font atlas's batch when there is a font, sampling its white texel.
    UiBatch::Kind plainKind_ = UiBatch::Plain;
    float whiteU_ = 0.5f, whiteV_ = 0.5f;
    bool flatUv_ = false;  // the current quad samples the white texel only
    bool clipping_ = false;  // quads are cut to clip_ (an element under a RectMask)
    ScreenRect clip_;
    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
    std::vector<TextRun> runs_;
    std::vector<Glyph> glyphs_;
    std::vector<Line> lines_;
};

}  // namespace engine
