// What the UI drawer is handed: filled images, tints and group opacity, text laid out in lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiTestKit.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiMesh.h"

using namespace uitest;

namespace {

// Builds UI meshes without a GPU and checks their vertices: where filled images are cut, which
// colours reach them, how text falls into rows and how quads are grouped into batches. Meshes are
// plain triangle lists, three vertices to a triangle and six to a quad, so vertex counts tell how
// many quads were drawn. Some tests add a single Image or Text straight to a mesh; others build a
// scene, lay it out and let Build walk the layout. Bounds and Area reduce a mesh to numbers that
// can be compared. Screen y grows upwards throughout.
struct Box {
    // Starts inside out, with the minimum above the maximum, so the first vertex replaces all four
    // values. A box still inside out has met no vertex.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box Bounds(const UiMesh& m) {
    Box b;
    for (auto& v : m.vertices()) {
        b.x0 = std::min(b.x0, v.x), b.y0 = std::min(b.y0, v.y);
        b.x1 = std::max(b.x1, v.x), b.y1 = std::max(b.y1, v.y);
    }
    return b;
}
// Sums half the cross product of two edges for each triangle. The absolute value makes the winding
// irrelevant; overlapping triangles would count twice, so a matching area also rules out overlap
// in a shape that is fully covered.
float Area(const UiMesh& m) {
    float a = 0;
    const auto& v = m.vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        a += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) * 0.5f;
    return a;
}

// Covers x 100 to 300 and y 50 to 150, an area of 20000. Unequal sides and an origin away from
// zero expose swapped axes and forgotten offsets.
const ScreenRect kRect{100, 50, 200, 100};

}  // namespace

// A quarter from the left keeps x 100 to 150, since 0.25 x 200 = 50; from the right it keeps 250
// to 300. Amounts beyond 0 to 1 are clamped, and NaN counts as 0.
TEST(FilledImage, ShowsTheClampedFillAmount) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Box expected;  // empty box: nothing drawn
        const char* what;
    } cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {100, 50, 150, 150}, "a quarter from the left"},
        {FillMethod::Horizontal, 1, 0.25f, {250, 50, 300, 150}, "a quarter from the right"},
        {FillMethod::Vertical, 0, 0.5f, {100, 50, 300, 100}, "half from the bottom"},
        {FillMethod::Vertical, 1, 0.5f, {100, 100, 300, 150}, "half from the top"},
        {FillMethod::Horizontal, 0, 1.2f, {100, 50, 300, 150}, "a cooldown past 1 shows full"},
        {FillMethod::Horizontal, 0, 1.f, {100, 50, 300, 150}, "full"},
        {FillMethod::Horizontal, 0, 0.f, {}, "empty"},
        {FillMethod::Horizontal, 0, -0.5f, {}, "below 0 shows nothing"},
        {FillMethod::Horizontal, 0, nan, {}, "not a number shows nothing"},
    };
    for (const Case& c : cases) {
        Image im;
        im.imageType = ImageType::Filled;
        im.fillMethod = c.method;
        im.fillOrigin = c.origin;
        im.fillAmount = c.amount;
        UiMesh mesh;
        mesh.AddImage(im, kRect, Color::White(), 1.f);
        // An expected box left at its defaults is inside out and stands for an empty mesh, whose
        // bounds could not be compared meaningfully.
        if (c.expected.x1 < c.expected.x0) {
            EXPECT_TRUE(mesh.vertices().empty()) << c.what;
            continue;
        }
        Box b = Bounds(mesh);
        EXPECT_FLOAT_EQ(b.x0, c.expected.x0) << c.what;
        EXPECT_FLOAT_EQ(b.y0, c.expected.y0) << c.what;
        EXPECT_FLOAT_EQ(b.x1, c.expected.x1) << c.what;
        EXPECT_FLOAT_EQ(b.y1, c.expected.y1) << c.what;
    }
    // An untouched Image shows in full, so content that sets no amount is not hidden.
    EXPECT_FLOAT_EQ(Image{}.shownFill(), 1.f);
}

TEST(FilledImage, TheTextureIsCutWithTheQuadNotSqueezed) {
    Image im;
    im.imageType = ImageType::Filled;
    im.fillAmount = 0.25f;
    UiMesh mesh;
    mesh.AddImage(im, kRect, Color::White(), 1.f);
    float maxU = 0;
    for (auto& v : mesh.vertices()) maxU = std::max(maxU, v.u);
    // The right edge of the cut quad samples a quarter of the way across the picture. A value of 1
    // would mean the whole picture was squeezed into the narrow quad.
    EXPECT_FLOAT_EQ(maxU, 0.25f);
}

// Compares covered area instead of vertices, so the test does not depend on how the sweep is split
// into triangles.
TEST(FilledImage, RadialFillSweepsLikeAClockHand) {
    const ScreenRect square{0, 0, 100, 100};
    struct Case {
        ScreenRect rect;
        float amount, share;  // share of the rectangle covered
    } cases[] = {
        {kRect, 0.25f, 0.25f}, {kRect, 0.5f, 0.5f}, {kRect, 0.75f, 0.75f}, {kRect, 1.f, 1.f}, {kRect, 3.f, 1.f},
        {square, 0.125f, 0.125f},  // from the top edge's middle to the top-right corner
        {square, 0.375f, 0.375f},  // past that corner and the next
    };
    for (const Case& c : cases) {
        Image im;
        im.imageType = ImageType::Filled;
        im.fillMethod = FillMethod::Radial360;
        im.fillOrigin = 2;  // from the top
        im.fillAmount = c.amount;
        UiMesh mesh;
        mesh.AddImage(im, c.rect, Color::White(), 1.f);
        // Eighths are tried on the square only: there 45 degrees covers exactly an eighth, the
        // triangle (50,50), (50,100), (100,100) with area 1250 of 10000. In a 2 by 1 rectangle,
        // angle and area agree only at quarter turns.
        float expected = c.share * c.rect.width * c.rect.height;
        EXPECT_NEAR(Area(mesh), expected, expected * 1e-4f) << c.amount;
        // Exact comparison is sound here, as 0.125 has an exact float form and comes from the same
        // literal.
        if (c.amount == 0.125f) {
            Box b = Bounds(mesh);  // clockwise from the top: the top-right quarter, upper half of it
            EXPECT_FLOAT_EQ(b.x0, 50);
            EXPECT_FLOAT_EQ(b.y0, 50);
            EXPECT_FLOAT_EQ(b.x1, 100);
            EXPECT_FLOAT_EQ(b.y1, 100);
        }
    }
}

TEST(FilledImage, SimpleImagesIgnoreTheFillAmount) {
    Image im;
    im.fillAmount = 0.1f;
    UiMesh mesh;
    mesh.AddImage(im, kRect, Color::White(), 1.f);
    // The image type is left at its default, so the full 200 x 100 is drawn in spite of the 0.1.
    EXPECT_FLOAT_EQ(Area(mesh), kRect.width * kRect.height);
}

TEST(UiMeshBuild, ButtonTintAndGroupOpacityReachTheVertices) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    Button* b = ui.MakeButton("Accept", canvas, {0, 0}, {200, 100}, nullptr);
    b->GetComponent<Image>()->color = {1, 0.5f, 1, 1};
    b->interactable = false;  // disabled tint 0.78, alpha 0.5
    canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
    ui.te.Step();
    UiMesh mesh;
    mesh.Build(ui.layout(), nullptr);
    ASSERT_EQ(mesh.vertices().size(), 6u);
    const UiVertex& v = mesh.vertices()[0];
    // Channels are scaled to 0..255 and rounded: 0.78 x 255 = 198.9 gives 199, 0.39 x 255 = 99.45
    // gives 99, and 0.25 x 255 = 63.75 gives 64.
    EXPECT_EQ(v.r, 199);  // 1 x 0.78
    EXPECT_EQ(v.g, 99);   // 0.5 x 0.78
    EXPECT_EQ(v.a, 64);   // 0.5 disabled x 0.5 group
    ASSERT_EQ(mesh.batches().size(), 1u);
    EXPECT_EQ(mesh.batches()[0].kind, UiBatch::Plain);

    canvas->GetComponent<CanvasGroup>()->alpha = 0.f;
    // Group opacity reaches the mesh through the layout, so it is run again before building. Build
    // starts afresh, or the six old vertices would remain.
    ui.layout().Layout();
    mesh.Build(ui.layout(), nullptr);
    EXPECT_TRUE(mesh.vertices().empty()) << "an invisible group draws nothing";
}

class TextMesh : public ::testing::Test {
protected:
    // The font is loaded once for the suite and held as a raw pointer, released here and deleted
    // in TearDownTestSuite. If loading gives null, the tests stop at their ASSERT_NE, and deleting
    // null does nothing.
    static void SetUpTestSuite() { font = Font::Load(Font::DefaultPath()).release(); }
    static void TearDownTestSuite() { delete font; }
    static Font* font;

    // The distinct rows of a text made of capitals: the top edges of its glyph quads.
    static std::vector<float> Tops(const UiMesh& m) {
        std::vector<float> tops;
        for (size_t i = 0; i + 5 < m.vertices().size(); i += 6) {
            // The third vertex of a glyph's six lies on its top edge. Capitals in a row share one
            // height, and rounding to whole pixels keeps tiny float differences from counting as
            // new rows.
            float t = std::round(m.vertices()[i + 2].y);
            if (std::find(tops.begin(), tops.end(), t) == tops.end()) tops.push_back(t);
        }
        return tops;
    }
};
Font* TextMesh::font = nullptr;

TEST_F(TextMesh, LineBreaksAndWrappingMakeRows) {
    ASSERT_NE(font, nullptr) << "fonts-dejavu-core provides the UI font";
    Text t;
    t.fontSize = 40;
    t.text = "HH\nHH";
    UiMesh mesh;
    mesh.AddText(t, {0, 0, 1000, 500}, 1.f, 1.f, *font);
    // Four letters make four quads; the line break makes none.
    EXPECT_EQ(mesh.vertices().size(), 4u * 6u);
    EXPECT_EQ(Tops(mesh).size(), 2u);

    t.text = "HHHH HHHH HHHH";
    // AddText appends to what the mesh already holds, so it has to be cleared between layouts.
    mesh.Clear();
    mesh.AddText(t, {0, 0, 200, 500}, 1.f, 1.f, *font);  // room for one word a line
    EXPECT_EQ(Tops(mesh).size(), 3u);
    EXPECT_EQ(mesh.vertices().size(), 12u * 6u) << "the spaces that broke the lines draw nothing";
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    mesh.Clear();
    mesh.AddText(t, {0, 0, 200, 500}, 1.f, 1.f, *font);
    EXPECT_EQ(Tops(mesh).size(), 1u);
}

TEST_F(TextMesh, AlignmentPlacesTheLineInTheRectangle) {
    ASSERT_NE(font, nullptr);
    Text t;
    t.fontSize = 40;
    t.text = "HH";
    // Changes the alignment of the shared Text and lays it out in a new mesh, so the three boxes
    // differ in alignment alone.
    auto bounds = [&](TextAnchor a) {
        t.alignment = a;
        UiMesh mesh;
        mesh.AddText(t, {0, 0, 1000, 500}, 1.f, 1.f, *font);
        return Bounds(mesh);
    };
    Box left = bounds(TextAnchor::UpperLeft), centre = bounds(TextAnchor::MiddleCenter), right = bounds(TextAnchor::LowerRight);
    EXPECT_LT(left.x0, 10.f);
    // With y growing upwards, the upper edge of the rectangle is y = 500, so text at the top has a
    // large y1 and text at the bottom a small y0.
    EXPECT_GT(left.y1, 460.f);
    EXPECT_NEAR((centre.x0 + centre.x1) * 0.5f, 500.f, 5.f);
    EXPECT_NEAR((centre.y0 + centre.y1) * 0.5f, 250.f, 15.f);
    EXPECT_GT(right.x1, 985.f);
    EXPECT_LT(right.y0, 40.f);
}

TEST_F(TextMesh, RichTextColoursTheGlyphsAndTheTagsAreNotDrawn) {
    ASSERT_NE(font, nullptr);
    Text t;
    t.fontSize = 30;
    t.text = "FPS: <color=#e80101>9</color>";
    UiMesh mesh;
    mesh.AddText(t, {0, 0, 1000, 100}, 1.f, 1.f, *font);
    ASSERT_EQ(mesh.vertices().size(), 5u * 6u);  // F, P, S, ':' and '9'; the space has no quad
    EXPECT_EQ(mesh.vertices().front().g, 255);
    // The last glyph is the 9, coloured by the tag: hex e8 is 232 and 01 is 1. The first glyph,
    // outside the tag, keeps green at 255.
    EXPECT_EQ(mesh.vertices().back().r, 232);
    EXPECT_EQ(mesh.vertices().back().g, 1);
    t.supportRichText = false;
    mesh.Clear();
    mesh.AddText(t, {0, 0, 2000, 100}, 1.f, 1.f, *font);
    // Drawn literally, the string has 28 visible characters, well above the 20 asked for; with the
    // tags parsed there were 5.
    EXPECT_GT(mesh.vertices().size(), 20u * 6u) << "without rich text the tag is plain text";
}

TEST_F(TextMesh, PlainQuadsAndLabelsShareOneBatchAndPicturesBreakIt) {
    ASSERT_NE(font, nullptr);
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    for (int i = 0; i < 3; ++i) {
        Button* b = ui.MakeButton("B" + std::to_string(i), canvas, {float(i) * 300, 0}, {200, 100}, nullptr);
        ui.Element("Label", &b->gameObject(), {0, 0}, {200, 100})->AddComponent<Text>()->text = "Go";
    }
    ui.layout().Layout();
    UiMesh mesh;
    mesh.Build(ui.layout(), font);
    ASSERT_EQ(mesh.batches().size(), 1u) << "three buttons and their labels in one draw call";
    EXPECT_EQ(mesh.batches()[0].kind, UiBatch::Glyphs);
    const UiVertex& plain = mesh.vertices()[0];
    // Plain quads point at a white spot in the font's texture, so they can share the glyph batch
    // without changing texture or colour.
    EXPECT_FLOAT_EQ(plain.u, font->whiteU());
    EXPECT_FLOAT_EQ(plain.v, font->whiteV());

    auto picture = Sprite::FromPixels(1, 1, {255, 0, 0, 255});
    GameObject::Find("B1")->GetComponent<Image>()->sprite = picture;
    // The layout is not run again, because swapping the sprite moves nothing and Build reads the
    // picture from the Image.
    mesh.Build(ui.layout(), font);
    // The first button and its label come before the picture, the picture stands alone, and B1's
    // label joins the last button and label after it. Drawing order forbids merging the outer two.
    ASSERT_EQ(mesh.batches().size(), 3u);
    EXPECT_EQ(mesh.batches()[1].kind, UiBatch::Picture);
    EXPECT_EQ(mesh.batches()[1].sprite, picture.get());
}
