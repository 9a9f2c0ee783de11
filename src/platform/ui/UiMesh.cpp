/*
 * Converts the laid-out elements into triangles and groups them into batches by kind and sprite.
 * Build walks the elements in drawing order and hands them to AddImage and AddText, which work out
 * rectangles and texture coordinates and emit them through Quad, or through Vertex directly for
 * radial fills. Begin has to run before any vertex is added, because Vertex counts into the last
 * batch. The clip rectangle, the flat-colour flag and the kind used for plain quads are members
 * that the callers set and the low-level methods read.
 */
#include "platform/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"

namespace engine {

namespace {

// Clamped before scaling so that out-of-range colours cannot wrap; 0.5 becomes 127.5 and rounds to
// 128.
uint8_t Byte(float f) { return uint8_t(std::lround(Mathf::Clamp01(f) * 255.f)); }

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Appends the code points of UTF-8 text; bytes that are not valid UTF-8 read as '?'.
template <class F>
void DecodeUtf8(std::string_view s, F&& emit) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        unsigned cp = '?';
        // The top bits of the lead byte give the sequence length. For the bytes C3 A9, C3 >> 5 is
        // 6, so two bytes: C3 & 1F = 3, then (3 << 6) | 29 = E9 (all hexadecimal).
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A stray continuation byte, or a sequence cut off by the end of the text, uses up one
        // byte and emits one '?', so the loop always advances.
        if (len == 0 || i + len > s.size()) {
            ++i;
        } else {
            cp = len == 1 ? c : c & (0x7f >> len);
            for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
            i += len;
        }
        emit(cp);
    }
}

}  // namespace

// The vectors keep their capacity, so a mesh rebuilt each frame soon stops allocating.
void UiMesh::Clear() {
    vertices_.clear();
    batches_.clear();
}

// Joins only the last batch. Joining an earlier one with the same texture would draw this element
// beneath whatever came between.
void UiMesh::Begin(UiBatch::Kind kind, const Sprite* sprite) {
    if (!batches_.empty() && batches_.back().kind == kind && batches_.back().sprite == sprite) return;
    batches_.push_back({kind, sprite, int(vertices_.size()), 0});
}

void UiMesh::Vertex(float x, float y, float u, float v, Color c) {
    // All corners get the same texture point, so the whole quad samples one white texel and shows
    // its vertex colour alone.
    if (flatUv_) u = whiteU_, v = whiteV_;
    vertices_.push_back({x, y, u, v, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
    ++batches_.back().count;
}

void UiMesh::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c) {
    if (clipping_) {
        // Cut to the mask, moving the texture coordinates with the cut edges.
        const float cx0 = clip_.x, cy0 = clip_.y, cx1 = clip_.x + clip_.width, cy1 = clip_.y + clip_.height;
        // Also drops quads without area, which would divide by zero below.
        if (x1 <= cx0 || x0 >= cx1 || y1 <= cy0 || y0 >= cy1 || x1 <= x0 || y1 <= y0) return;
        // Slopes come from the uncut quad, and each coordinate is moved before its edge is
        // overwritten. A quad 0..100 with u 0..1 cut at 25 has du = 0.01, so u0 becomes 0.25.
        const float du = (u1 - u0) / (x1 - x0), dv = (v1 - v0) / (y1 - y0);
        if (x0 < cx0) u0 += (cx0 - x0) * du, x0 = cx0;
        if (x1 > cx1) u1 -= (x1 - cx1) * du, x1 = cx1;
        // v0 belongs to the top edge (y1), v1 to the bottom edge (y0).
        if (y1 > cy1) v0 += (y1 - cy1) * dv, y1 = cy1;
        if (y0 < cy0) v1 -= (cy0 - y0) * dv, y0 = cy0;
    }
    // v runs down the picture while y runs up the screen.
    Vertex(x0, y0, u0, v1, c);
    Vertex(x1, y0, u1, v1, c);
    Vertex(x1, y1, u1, v0, c);
    Vertex(x0, y0, u0, v1, c);
    Vertex(x1, y1, u1, v0, c);
    Vertex(x0, y1, u0, v0, c);
}

// Draws a fan of triangles around the centre, one between each two neighbouring stops along the
// sweep.
void UiMesh::RadialFill(const ScreenRect& r, float fill, int origin, bool clockwise, Color c) {
    // By angle, as a clock hand sweeps: a quarter fill from the top covers one quarter of the rectangle.
    Vector2 centre = r.center();
    Vector2 half = r.size() * 0.5f;
    // Start direction: 0 bottom, 1 right, 2 top, 3 left (angles counter-clockwise from +x).
    float start = (-90.f + 90.f * float(((origin % 4) + 4) % 4)) * Mathf::Deg2Rad;
    // Angles grow counter-clockwise, so a clockwise sweep walks them backwards.
    float dir = clockwise ? -1.f : 1.f;
    float sweep = fill * 2.f * Mathf::PI;
    auto edge = [&](float a) {
        Vector2 d{std::cos(a), std::sin(a)};
        // Where the ray from the centre leaves the rectangle.
        float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
        // A ray parallel to a side never meets it; the huge distance leaves the choice to the
        // other axis.
        float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
        return centre + d * std::min(tx, ty);
    };
    // Between the start, the corners passed and the end, the boundary is one straight edge.
    float cornerAngle = std::atan2(half.y, half.x);
    float corners[4] = {cornerAngle, Mathf::PI - cornerAngle, Mathf::PI + cornerAngle, 2.f * Mathf::PI - cornerAngle};
    // Room for the start, four corners and the end.
    float stops[6];
    int n = 0;
    stops[n++] = 0.f;
    // Adding two full turns keeps the fmod argument positive in either direction. A quarter
    // clockwise from the top of a square meets the top right corner after 45 degrees, giving stops
    // at 0, 45 and 90 and so two triangles.
    for (float corner : corners) {
        // How far along the sweep this corner lies.
        float along = std::fmod((corner - start) * dir + 4.f * Mathf::PI, 2.f * Mathf::PI);
        // A corner that coincides with the start or the end is dropped, as it would add a triangle
        // without area.
        if (along > 1e-6f && along < sweep - 1e-6f) stops[n++] = along;
    }
    // At most four corners to order: an insertion sort (std::sort here trips GCC's bounds warning).
    for (int i = 2; i < n; ++i)
        for (int j = i; j > 1 && stops[j] < stops[j - 1]; --j) std::swap(stops[j], stops[j - 1]);
    // Appended after the sort because each corner kept is smaller than the sweep.
    stops[n++] = sweep;
    auto uv = [&](Vector2 p) { return Vector2((p.x - r.x) / r.width, 1.f - (p.y - r.y) / r.height); };
    Vector2 cu = uv(centre);
    for (int i = 0; i + 1 < n; ++i) {
        Vector2 p = edge(start + dir * stops[i]), q = edge(start + dir * stops[i + 1]);
        Vector2 pu = uv(p), qu = uv(q);
        Vertex(centre.x, centre.y, cu.x, cu.y, c);
        Vertex(p.x, p.y, pu.x, pu.y, c);
        Vertex(q.x, q.y, qu.x, qu.y, c);
    }
}

// Cuts the picture into a 3 by 3 grid: the corners keep their border size while the edges and the
// centre stretch.
void UiMesh::Sliced(const Image& im, const Sprite& s, const ScreenRect& r, float scale, Color c) {
    // Border widths on screen; when two borders would overlap they shrink in proportion.
    const float k = scale * (im.pixelsPerUnitMultiplier > 0 ? im.pixelsPerUnitMultiplier : 1.f);
    float l = std::max(0.f, im.border.x) * k, b = std::max(0.f, im.border.y) * k;
    float rt = std::max(0.f, im.border.z) * k, t = std::max(0.f, im.border.w) * k;
    // Borders of 30 and 30 in a width of 40 are scaled by 40/60 to 20 each, leaving the middle
    // column empty.
    if (l + rt > r.width) {
        float f = r.width / (l + rt);
        l *= f, rt *= f;
    }
    if (b + t > r.height) {
        float f = r.height / (b + t);
        b *= f, t *= f;
    }
    // At least 1, so a sprite without size does not divide by zero. The texture cuts use the
    // unscaled border, because they are fractions of the picture and not of the screen.
    const float w = float(std::max(1, s.width)), h = float(std::max(1, s.height));
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    // Texture coordinates: u from the left, v from the top row of the picture.
    const float us[4] = {0.f, std::max(0.f, im.border.x) / w, 1.f - std::max(0.f, im.border.z) / w, 1.f};
    // Falls from 1 to 0 while ys rises, so entry yi + 1 is the upper edge that Quad takes as v0.
    const float vs[4] = {1.f, 1.f - std::max(0.f, im.border.y) / h, std::max(0.f, im.border.w) / h, 0.f};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
            // Columns or rows without a border have no extent and are skipped.
            if (xs[xi + 1] <= xs[xi] || ys[yi + 1] <= ys[yi]) continue;
            if (xi == 1 && yi == 1 && !im.fillCenter) continue;
            Quad(xs[xi], ys[yi], xs[xi + 1], ys[yi + 1], us[xi], vs[yi + 1], us[xi + 1], vs[yi], c);
        }
}

void UiMesh::AddImage(const Image& im, const ScreenRect& r, Color tint, float alpha, float scale) {
    Color c = Mul(im.color, tint);
    c.a *= alpha;
    // Invisible images leave before Begin, so they do not break up a batch.
    if (c.a <= 0.f || r.width <= 0 || r.height <= 0) return;
    float fill = im.shownFill();
    if (fill <= 0.f) return;
    const Sprite* s = im.activeSprite().get();
    Begin(s ? UiBatch::Picture : plainKind_, s);
    // A picture-less image placed in the glyph batch must sample the white texel, or letters of
    // the atlas would show in it.
    flatUv_ = !s && plainKind_ == UiBatch::Glyphs;
    // Clears the flag on every way out, early returns included; left set, it would turn the next
    // text into solid blocks.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{flatUv_};
    if (im.imageType == ImageType::Sliced && s) {
        Sliced(im, *s, r, scale, c);
        return;
    }
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (im.imageType == ImageType::Filled && fill < 1.f) {
        switch (im.fillMethod) {
            case FillMethod::Horizontal:
                // Origin 1 fills from the right: width 200 and fill 0.25 keep the last 50 pixels
                // with u from 0.75 to 1, so the picture is uncovered, not squeezed.
                if (im.fillOrigin == 1) x0 = x1 - r.width * fill, u0 = 1.f - fill;
                else x1 = x0 + r.width * fill, u1 = fill;
                break;
            case FillMethod::Vertical:
                // Origin 1 fills from the top, where v starts at 0; otherwise the bottom part is
                // kept, with v from 1 - fill to 1.
                if (im.fillOrigin == 1) y0 = y1 - r.height * fill, v1 = fill;
                else y1 = y0 + r.height * fill, v0 = 1.f - fill;
                break;
            case FillMethod::Radial360:
                // Fans are not cut: one that a mask would cut is left out whole.
                if (clipping_ && (r.x < clip_.x || r.y < clip_.y || r.x + r.width > clip_.x + clip_.width ||
                                  r.y + r.height > clip_.y + clip_.height))
                    return;
                RadialFill(r, fill, im.fillOrigin, im.fillClockwise, c);
                return;
        }
    }
    Quad(x0, y0, x1, y1, u0, v0, u1, v1, c);
}

void UiMesh::AddText(const Text& t, const ScreenRect& r, float scale, float alpha, const Font& font) {
    AddLabel(t.text, t.color, {t.fontSize, t.alignment, t.supportRichText, t.horizontalOverflow == HorizontalWrapMode::Wrap,
                               t.lineSpacing}, r, scale, alpha, font);
}

// Works in three steps: the text becomes coloured code points in glyphs_, these are split into
// lines_, and each line is placed and emitted as quads. The three member vectors are scratch
// space, refilled for each label.
void UiMesh::AddLabel(std::string_view text, Color color, const LabelStyle& t, const ScreenRect& r, float scale,
                      float alpha, const Font& font) {
    if (text.empty()) return;
    Color base = color;
    if (base.a * alpha <= 0.f) return;
    if (t.richText) ParseRichText(text, base, runs_);
    else {
        runs_.clear();
        runs_.push_back({text, base});
    }
    glyphs_.clear();
    for (const TextRun& run : runs_) {
        Color c = run.color;
        c.a *= alpha;
        DecodeUtf8(run.text, [&](unsigned cp) { glyphs_.push_back({cp, c}); });
    }
    // Converts font metrics from the baked size to screen pixels; a font size below 1 counts as 1.
    float k = float(std::max(1, t.fontSize)) * scale / Font::kBakePixels;
    auto advance = [&](unsigned cp) { return font.Glyph(cp).xadvance * k; };
    // Lines: at each '\n', and (when wrapping) at the last space before the line overflows.
    lines_.clear();
    int begin = 0, lastSpace = -1;
    float width = 0, widthAtSpace = 0;
    bool wrap = t.wrap;
    for (int i = 0; i < int(glyphs_.size()); ++i) {
        unsigned cp = glyphs_[size_t(i)].cp;
        if (cp == '\n') {
            lines_.push_back({begin, i, width});
            begin = i + 1, width = 0, lastSpace = -1;
            continue;
        }
        float w = advance(cp);
        // Without a space in the line there is no place to break, so an overlong word runs past
        // the edge. With advances of 10 and a width of 45, "ab cde" overflows at 'd': the first
        // line ends before the space with width 20.
        if (wrap && width + w > r.width && lastSpace >= begin && cp != ' ') {
            lines_.push_back({begin, lastSpace, widthAtSpace});
            // Keeps the width of what moves down: in that example 40 - (20 + 10) = 10, the 'c'
            // alone.
            width -= widthAtSpace + advance(' ');
            begin = lastSpace + 1, lastSpace = -1;
        }
        if (cp == ' ') lastSpace = i, widthAtSpace = width;
        width += w;
    }
    // The rest is pushed even when empty, so a trailing newline adds a blank line that counts in
    // the total height.
    lines_.push_back({begin, int(glyphs_.size()), width});

    float lineAdvance = font.lineHeight() * k * std::max(0.01f, t.lineSpacing);
    float total = lineAdvance * float(lines_.size());
    // The alignment is read as a 3 by 3 grid in row order: 5 gives column 2 and row 1, that is
    // right and middle.
    int col = int(t.alignment) % 3, row = int(t.alignment) / 3;
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + r.height * 0.5f + total * 0.5f : r.y + total;
    Begin(UiBatch::Glyphs, nullptr);
    const float invW = 1.f / float(Font::kAtlasWidth), invH = 1.f / float(Font::kAtlasHeight);
    for (size_t li = 0; li < lines_.size(); ++li) {
        const Line& line = lines_[li];
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - line.width) * 0.5f : r.x + r.width - line.width;
        float baseline = top - font.ascent() * k - lineAdvance * float(li);
        for (int i = line.begin; i < line.end; ++i) {
            const Glyph& g = glyphs_[size_t(i)];
            const stbtt_bakedchar& b = font.Glyph(g.cp);
            // Glyphs without a picture only move the pen.
            if (b.x1 > b.x0 && g.cp != ' ') {
                float gx0 = x + b.xoff * k, gx1 = gx0 + float(b.x1 - b.x0) * k;
                // yoff counts downwards from the baseline and screen y upwards, hence the
                // subtraction: -20 at k = 1 puts the top 20 pixels above the baseline.
                float gyTop = baseline - b.yoff * k, gyBottom = gyTop - float(b.y1 - b.y0) * k;
                Quad(gx0, gyBottom, gx1, gyTop, b.x0 * invW, b.y0 * invH, b.x1 * invW, b.y1 * invH, g.color);
            }
            x += b.xadvance * k;
        }
    }
}

void UiMesh::AddDropdownList(const Dropdown& d, const UiElement& e, const Font* font) {
    clipping_ = false;  // an open list lies over everything, masks included
    for (int i = 0; i < int(d.options.size()); ++i) {
        ScreenRect r = d.OptionRect(i);
        Begin(plainKind_, nullptr);
        flatUv_ = plainKind_ == UiBatch::Glyphs;
        // The chosen option gets a grey row, the others white ones.
        Color bg = i == d.value ? Color{0.85f, 0.85f, 0.85f, 1} : Color::White();
        bg.a *= e.alpha;
        Quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, bg);
        flatUv_ = false;
        if (font) {
            // Ten canvas units of padding on either side; the text size is half the row height.
            ScreenRect inner{r.x + 10 * e.scale, r.y, r.width - 20 * e.scale, r.height};
            AddLabel(d.options[size_t(i)].text, Color::Black(), {int(d.itemHeight * 0.5f), TextAnchor::MiddleLeft, false, false, 1.f},
                     inner, e.scale, e.alpha, *font);
        }
    }
}

void UiMesh::Build(const UiLayout& layout, const Font* font) {
    Clear();
    clipping_ = false;
    // With a font, plain quads share the atlas batch, so flat panels and their labels need no
    // texture change between them.
    plainKind_ = font ? UiBatch::Glyphs : UiBatch::Plain;
    if (font) whiteU_ = font->whiteU(), whiteV_ = font->whiteV();
    const auto& els = layout.elements();
    const UiElement* openList = nullptr;
    const Canvas* canvas = nullptr;
    for (const UiElement& e : els) {
        // An open list covers the rest of its canvas: drawn when the next canvas begins.
        if (openList && e.canvas != canvas) {
            AddDropdownList(*openList->dropdown, *openList, font);
            openList = nullptr;
        }
        canvas = e.canvas;
        // Skips this element alone: a child whose group ignores its parents can still be visible.
        if (e.alpha <= 0.f) continue;
        clipping_ = e.clipped;
        clip_ = e.clip;
        // Nested masks that do not overlap leave an empty clip, so nothing of the element can
        // show.
        if (clipping_ && (clip_.width <= 0 || clip_.height <= 0)) continue;
        if (e.image && e.image->enabled()) {
            Color tint = Color::White();
            // A control's state colours only the image it names as its target.
            if (e.selectable && e.selectable->targetGraphic.get() == e.image) tint = e.selectable->currentTint();
            AddImage(*e.image, e.screen, tint, e.alpha, e.scale);
        }
        if (font && e.text && e.text->enabled()) AddText(*e.text, e.screen, e.scale, e.alpha, *font);
        // One list is remembered per canvas; if several are open, the last in drawing order is
        // shown.
        if (e.dropdown && e.dropdown->expanded()) openList = &e;
    }
    // The last canvas has no successor to trigger the drawing inside the loop.
    if (openList) AddDropdownList(*openList->dropdown, *openList, font);
    clipping_ = false;
}

}  // namespace engine
