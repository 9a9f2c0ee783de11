// Rectangles on screen: the scaler, anchors and pivots, and game code moving an element (the crosshair).
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/app/Screen.h"

using namespace uitest;

namespace {

// Compares all four values within a thousandth of a pixel, so float rounding in the scale does not
// fail a test. x and y are the bottom-left corner, with y growing upwards.
void ExpectRect(const ScreenRect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

}  // namespace

TEST(CanvasScaler, ScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        float w, h, match, scale;
    } cases[] = {
        {1920, 1080, 0.5f, 1.f},
        {1280, 720, 0.5f, 2.f / 3.f},
        {3840, 2160, 0.f, 2.f},
        {2400, 1080, 0.f, 1.25f},           // a wide phone matched by width
        {2400, 1080, 1.f, 1.f},             // ... and by height
        {2400, 1080, 0.5f, 1.118034f},      // halfway in log space: sqrt(1.25)
        {2400, 1080, 7.f, 1.f},             // out-of-range match is clamped to 1
    };
    // The match blends the two ratios as powers. For 2400 x 1080 the width ratio is 2400/1920 =
    // 1.25 and the height ratio is 1, so a match of 0.5 gives 1.25^0.5 * 1^0.5 = 1.118, not the
    // plain average 1.125.
    for (const Case& c : cases) {
        CanvasScaler s;
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFor(c.w, c.h), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    }
    CanvasScaler bad;
    bad.referenceResolution = {0, 1080};
    EXPECT_EQ(bad.ScaleFor(1920, 1080), 1.f) << "a zero reference resolution must not divide by zero";
    // In this mode the factor is returned as it stands, whatever the screen size.
    CanvasScaler constant;
    constant.uiScaleMode = ScaleMode::ConstantPixelSize;
    constant.scaleFactor = 2.f;
    EXPECT_EQ(constant.ScaleFor(640, 480), 2.f);
}

TEST(Layout, AnchorsPivotAndSizeGiveTheScreenRectangle) {
    UiScene ui;
    // Both ratios agree here (1280/1920 = 720/1080), so the match setting cannot affect the
    // expected numbers.
    ui.layout().SetScreenSize(1280, 720);  // scale 2/3
    GameObject* canvas = ui.MakeCanvas();
    GameObject* centred = ui.Element("Centred", canvas, {150, -75}, {300, 150});
    // Once the anchors span the parent, the size is added to the parent's size, so negative values
    // are margins: -60 units leaves 30 on each side, which is 20 pixels, and -30 leaves 15, which
    // is 10 pixels.
    GameObject* stretched = ui.Element("Stretched", canvas, {0, 0}, {-60, -30});
    auto* sr = stretched->GetComponent<RectTransform>();
    sr->anchorMin = {0, 0};
    sr->anchorMax = {1, 1};
    GameObject* corner = ui.Element("Corner", canvas, {-30, -30}, {120, 60});
    auto* cr = corner->GetComponent<RectTransform>();
    cr->anchorMin = cr->anchorMax = {1, 1};
    // With anchor and pivot both at the top right, the offset of -30 units puts the element's own
    // top-right corner 20 pixels in from the screen's edges, at (1260, 700).
    cr->pivot = {1, 1};
    // Anchored to its parent rather than the canvas, so it starts at the parent's bottom-left
    // corner, (1180, 660).
    GameObject* child = ui.Element("Child", corner, {0, 0}, {60, 30});
    auto* ch = child->GetComponent<RectTransform>();
    ch->anchorMin = ch->anchorMax = {0, 0};
    ch->pivot = {0, 0};
    ui.layout().Layout();

    const float k = 2.f / 3.f;
    ExpectRect(centred->GetComponent<RectTransform>()->screenRect(), 640 + 150 * k - 150 * k, 360 - 75 * k - 75 * k,
               300 * k, 150 * k, "centred");
    ExpectRect(sr->screenRect(), 20, 10, 1240, 700, "stretched with margins");
    ExpectRect(cr->screenRect(), 1280 - 20 - 80, 720 - 20 - 40, 80, 40, "top-right corner");
    ExpectRect(ch->screenRect(), 1180, 660, 40, 20, "bottom-left of its parent");
    // The world position of each element is its pivot in screen pixels.
    Vector3 p = corner->transform().position();
    // The pivot is the top-right corner, so the position is 1180 + 80 and 660 + 40, not the
    // rectangle's centre.
    EXPECT_NEAR(p.x, 1260, 1e-3f);
    EXPECT_NEAR(p.y, 700, 1e-3f);
}

TEST(Layout, GameCodeMovingAnElementIsKeptByTheLayout) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    GameObject* crosshair = ui.Element("CrossHair", canvas, {0, 0}, {64, 64});
    auto* r = crosshair->GetComponent<RectTransform>();
    // Lays the element out once before the move, so the new position is a change to an already
    // placed element.
    ui.te.Step();

    crosshair->transform().SetPosition({300, 200, 0.5f});  // a projected point, pixels
    ui.te.Step();
    EXPECT_NEAR(r->screenRect().center().x, 300, 1e-3f);
    EXPECT_NEAR(r->screenRect().center().y, 200, 1e-3f);
    // Further frames must neither restore the old anchored position nor add the move again.
    ui.te.Step(2);
    EXPECT_NEAR(r->screenRect().center().x, 300, 1e-3f) << "stays where it was put";

    // Local zero is the parent's centre, 960 x 540 on this screen. The anchored position must
    // return to zero as well, since the layout carries the move into that field.
    crosshair->transform().SetLocalPosition({0, 0, 0});  // back to its centre
    ui.te.Step();
    EXPECT_NEAR(r->screenRect().center().x, 960, 1e-3f);
    EXPECT_NEAR(r->screenRect().center().y, 540, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition.x, 0, 1e-3f);
}

TEST(Layout, InactiveBranchesAndDisabledCanvasesAreLeftOut) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    GameObject* panel = ui.Element("Panel", canvas, {0, 0}, {100, 100});
    GameObject* inner = ui.Element("Inner", panel, {0, 0}, {10, 10});
    GameObject* other = ui.MakeCanvas("Other");
    ui.Element("Lone", other, {0, 0}, {10, 10});
    ui.layout().Layout();
    // Two canvases, the panel, its inner element and the lone element.
    EXPECT_EQ(ui.layout().elements().size(), 5u);
    panel->SetActive(false);
    other->GetComponent<Canvas>()->SetEnabled(false);
    ui.layout().Layout();
    // Only the first canvas is left. Inner and Lone were not switched off themselves; they drop
    // out because of the panel above one and the canvas above the other.
    EXPECT_EQ(ui.layout().elements().size(), 1u);
    EXPECT_EQ(ui.layout().ElementOf(*inner), nullptr);
}

TEST(Layout, FollowsTheEngineScreen) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    GameObject* full = ui.Element("Full", canvas, {0, 0}, {0, 0});
    auto* r = full->GetComponent<RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    // The layout is not told the size directly: a frame step alone must pick it up from the engine
    // screen.
    Screen::SetSize(1280, 720);
    ui.te.Step();
    ExpectRect(r->screenRect(), 0, 0, 1280, 720, "the whole 1280 x 720 screen");
    EXPECT_NEAR(r->canvasScale(), 2.f / 3.f, 1e-6f);
}
