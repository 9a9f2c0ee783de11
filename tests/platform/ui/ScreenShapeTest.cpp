// Laying out for any phone: the Expand match keeps the whole reference layout on screens from 4:3
// to 21:9 and in portrait, the safe area keeps controls clear of notches, and sliced pictures keep
// their corners (and can leave their middle out).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "UiTestKit.h"
#include "platform/app/Screen.h"
#include "platform/ui/OrientationPlacement.h"
#include "platform/ui/UiMesh.h"

using namespace uitest;

namespace {

struct ShapeCase {
    float w, h;
    float scale;  // the smaller of the two ratios to 1920 x 1080
};

class ExpandMatch : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ExpandMatch, FitsTheReferenceAreaAndCornerAnchoredControlsStayOnScreen) {
    const ShapeCase& c = GetParam();
    CanvasScaler s;
    s.screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_NEAR(s.ScaleFor(c.w, c.h), c.scale, 1e-5f);
    EXPECT_LE(1920.f * s.ScaleFor(c.w, c.h), c.w + 1e-3f);
    EXPECT_LE(1080.f * s.ScaleFor(c.w, c.h), c.h + 1e-3f);

    UiScene ui;
    ui.layout().SetScreenSize(c.w, c.h);
    GameObject* canvas = ui.MakeCanvas();
    canvas->GetComponent<CanvasScaler>()->screenMatchMode = ScreenMatchMode::Expand;
    // A pause button in the top-right corner and a wide objective line at the top centre.
    GameObject* pause = ui.Element("Pause", canvas, {-80, -70}, {120, 100});
    auto* pr = pause->GetComponent<RectTransform>();
    pr->anchorMin = pr->anchorMax = {1, 1};
    GameObject* line = ui.Element("Objective", canvas, {0, -180}, {1800, 80});
    auto* lr = line->GetComponent<RectTransform>();
    lr->anchorMin = lr->anchorMax = {0.5f, 1};
    ui.layout().Layout();
    for (GameObject* g : {pause, line}) {
        const ScreenRect& r = g->GetComponent<RectTransform>()->screenRect();
        EXPECT_GE(r.x, -1e-3f) << g->name << " at " << c.w << "x" << c.h;
        EXPECT_GE(r.y, -1e-3f) << g->name;
        EXPECT_LE(r.x + r.width, c.w + 1e-3f) << g->name;
        EXPECT_LE(r.y + r.height, c.h + 1e-3f) << g->name;
    }
}
INSTANTIATE_TEST_SUITE_P(Shapes, ExpandMatch,
                         ::testing::Values(ShapeCase{1920, 1080, 1.f}, ShapeCase{1440, 1080, 0.75f},  // 4:3
                                           ShapeCase{2520, 1080, 1.f},                                // 21:9
                                           ShapeCase{2400, 1080, 1.f}, ShapeCase{360, 640, 0.1875f},  // portrait
                                           ShapeCase{1280, 720, 2.f / 3.f}));

TEST(ShrinkMatch, TakesTheLargerRatio) {
    CanvasScaler s;
    s.screenMatchMode = ScreenMatchMode::Shrink;
    EXPECT_NEAR(s.ScaleFor(360, 640), 640.f / 1080.f, 1e-5f);
}

TEST(SafeArea, ChildrenOfTheCanvasStayInsideTheInsets) {
    UiScene ui;
    Screen::SetSize(2400, 1080);
    Screen::SetSafeAreaInsets({120, 40, 0, 0});  // a notch on the left, a home bar at the bottom
    GameObject* canvas = ui.MakeCanvas();
    canvas->AddComponent<Image>();
    canvas->GetComponent<CanvasScaler>()->screenMatchMode = ScreenMatchMode::Expand;
    GameObject* joystick = ui.Element("Joystick", canvas, {150, 150}, {200, 200});
    auto* jr = joystick->GetComponent<RectTransform>();
    jr->anchorMin = jr->anchorMax = {0, 0};
    GameObject* full = ui.Element("Full", canvas, {0, 0}, {0, 0});
    auto* fr = full->GetComponent<RectTransform>();
    fr->anchorMin = {0, 0};
    fr->anchorMax = {1, 1};
    ui.layout().Layout();
    const ScreenRect& j = jr->screenRect();
    EXPECT_NEAR(j.x, 120.f + 150.f - 100.f, 1e-3f);
    EXPECT_NEAR(j.y, 40.f + 150.f - 100.f, 1e-3f);
    const ScreenRect& f = fr->screenRect();
    EXPECT_NEAR(f.x, 120.f, 1e-3f);
    EXPECT_NEAR(f.width, 2280.f, 1e-3f);
    EXPECT_NEAR(f.height, 1040.f, 1e-3f);
    // The canvas's own picture still covers the whole screen.
    const UiElement* root = ui.layout().ElementOf(*canvas);
    ASSERT_NE(root, nullptr);
    EXPECT_NEAR(root->screen.width, 2400.f, 1e-3f);

    // A scaler told to ignore the safe area uses the whole screen; insets too large are ignored.
    canvas->GetComponent<CanvasScaler>()->applySafeArea = false;
    ui.layout().Layout();
    EXPECT_NEAR(fr->screenRect().x, 0.f, 1e-3f);
    canvas->GetComponent<CanvasScaler>()->applySafeArea = true;
    Screen::SetSafeAreaInsets({1300, 0, 1300, 0});
    ui.layout().Layout();
    EXPECT_NEAR(fr->screenRect().width, 2400.f, 1e-3f);
    Screen::SetSafeAreaInsets({-5, -5, 0, 0});
    EXPECT_EQ(Screen::safeAreaInsets(), (SafeAreaInsets{0, 0, 0, 0}));
}

TEST(SlicedImage, KeepsItsCornersAndStretchesTheMiddle) {
    auto sprite = Sprite::FromPixels(96, 96, std::vector<uint8_t>(96 * 96 * 4, 255));
    Image im;
    im.sprite = sprite;
    im.imageType = ImageType::Sliced;
    im.border = {32, 32, 32, 32};
    UiMesh mesh;
    mesh.AddImage(im, {100, 100, 600, 200}, Color::White(), 1.f, 0.5f);  // half-size canvas: 16-pixel corners
    ASSERT_EQ(mesh.vertices().size(), 9u * 6u);
    std::vector<float> xs, us;
    for (const UiVertex& v : mesh.vertices()) {
        xs.push_back(v.x);
        us.push_back(v.u);
    }
    for (float x : {100.f, 116.f, 684.f, 700.f}) EXPECT_NE(std::find(xs.begin(), xs.end(), x), xs.end()) << x;
    for (float u : {0.f, 1.f / 3.f, 2.f / 3.f, 1.f})
        EXPECT_TRUE(std::any_of(us.begin(), us.end(), [u](float v) { return std::abs(v - u) < 1e-5f; })) << u;

    // Too small for its borders: they shrink in proportion and never overlap.
    mesh.Clear();
    mesh.AddImage(im, {0, 0, 20, 20}, Color::White(), 1.f, 1.f);
    for (const UiVertex& v : mesh.vertices()) {
        EXPECT_GE(v.x, 0.f);
        EXPECT_LE(v.x, 20.f);
    }
    EXPECT_EQ(mesh.vertices().size(), 4u * 6u) << "the middle row and column are empty";
}

// A frame (the middle left out) is the full sliced picture less its middle piece: the same corners
// and edges with the same texture coordinates, and no pixel inside the borders is covered.
TEST(SlicedImage, WithoutItsMiddleDrawsTheCornersAndEdgesOnly) {
    auto sprite = Sprite::FromPixels(96, 96, std::vector<uint8_t>(96 * 96 * 4, 255));
    Image im;
    im.sprite = sprite;
    im.imageType = ImageType::Sliced;
    im.border = {32, 16, 24, 8};
    const ScreenRect rect{100, 100, 600, 200};
    UiMesh full, frame;
    full.AddImage(im, rect, Color::White(), 1.f, 0.5f);  // borders of 16, 8, 12 and 4 pixels
    im.fillCenter = false;
    frame.AddImage(im, rect, Color::White(), 1.f, 0.5f);

    const float ix0 = 116, iy0 = 108, ix1 = 688, iy1 = 296;  // the middle piece on screen
    auto inMiddle = [&](const UiVertex& v) { return v.x >= ix0 && v.x <= ix1 && v.y >= iy0 && v.y <= iy1; };
    std::vector<UiVertex> expected;
    const auto& fv = full.vertices();
    for (size_t q = 0; q + 6 <= fv.size(); q += 6)
        if (!std::all_of(fv.begin() + long(q), fv.begin() + long(q + 6), inMiddle))
            expected.insert(expected.end(), fv.begin() + long(q), fv.begin() + long(q + 6));
    ASSERT_EQ(fv.size(), 9u * 6u);
    ASSERT_EQ(frame.vertices().size(), 8u * 6u);
    ASSERT_EQ(expected.size(), frame.vertices().size());
    double area = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const UiVertex &a = expected[i], &b = frame.vertices()[i];
        EXPECT_EQ(std::tie(a.x, a.y, a.u, a.v), std::tie(b.x, b.y, b.u, b.v)) << "vertex " << i;
        if (i % 3 == 2) {
            const UiVertex &p = frame.vertices()[i - 2], &q = frame.vertices()[i - 1];
            area += std::abs((q.x - p.x) * (b.y - p.y) - (b.x - p.x) * (q.y - p.y)) / 2.0;
        }
    }
    EXPECT_NEAR(area, 600.0 * 200.0 - (ix1 - ix0) * (iy1 - iy0), 1e-3) << "only the border strips are covered";
}

}  // namespace

namespace {

struct PortraitCase {
    float w, h;
    float scale;
};

class PortraitReference : public ::testing::TestWithParam<PortraitCase> {};

// With a portrait reference area, a screen taller than wide fits that area instead of the landscape
// one; landscape and square screens keep fitting the landscape area.
TEST_P(PortraitReference, ATallScreenFitsThePortraitAreaAndAWideOneTheLandscapeArea) {
    const PortraitCase& c = GetParam();
    CanvasScaler s;
    s.screenMatchMode = ScreenMatchMode::Expand;
    s.portraitReferenceResolution = {1080, 1920};
    EXPECT_NEAR(s.ScaleFor(c.w, c.h), c.scale, 1e-5f) << c.w << "x" << c.h;
}
INSTANTIATE_TEST_SUITE_P(Shapes, PortraitReference,
                         ::testing::Values(PortraitCase{360, 640, 1.f / 3.f},     // 1080 x 1920 units exactly
                                           PortraitCase{360, 780, 1.f / 3.f},     // taller: the width decides
                                           PortraitCase{1080, 1920, 1.f},
                                           PortraitCase{640, 360, 1.f / 3.f},     // landscape: 1920 x 1080 units
                                           PortraitCase{1920, 1080, 1.f},
                                           PortraitCase{800, 800, 800.f / 1920.f}));  // square counts as landscape

TEST(PortraitReference, UnsetItLeavesTheLandscapeAreaOnEveryScreen) {
    CanvasScaler s;
    s.screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_NEAR(s.ScaleFor(360, 640), 0.1875f, 1e-5f);
    s.portraitReferenceResolution = {1080, 0};  // half set: ignored
    EXPECT_NEAR(s.ScaleFor(360, 640), 0.1875f, 1e-5f);
}

TEST(OrientationPlacement, APortraitScreenGetsTheSecondPlacementAndLandscapeTheAuthoredOneBack) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->screenMatchMode = ScreenMatchMode::Expand;
    scaler->portraitReferenceResolution = {1080, 1920};
    // A headline at the top centre on a landscape screen, under the top bar on a portrait one.
    GameObject* title = ui.Element("Title", canvas, {0, -100}, {1100, 120});
    auto* r = title->GetComponent<RectTransform>();
    r->anchorMin = r->anchorMax = {0.5f, 1};
    auto* p = title->AddComponent<OrientationPlacement>();
    p->anchorMin = p->anchorMax = {0, 1};
    p->pivot = {0, 1};
    p->anchoredPosition = {40, -250};
    p->sizeDelta = {1000, 120};

    ui.layout().SetScreenSize(1920, 1080);
    ui.layout().Layout();
    ScreenRect land = r->screenRect();
    EXPECT_NEAR(land.x, 960.f - 550.f, 1e-3f);
    EXPECT_NEAR(land.y + land.height, 1080.f - 100.f + 60.f, 1e-3f);

    ui.layout().SetScreenSize(360, 640);  // a third of a pixel per unit
    ui.layout().Layout();
    const ScreenRect& tall = r->screenRect();
    EXPECT_NEAR(tall.x, 40.f / 3.f, 1e-3f);
    EXPECT_NEAR(tall.y + tall.height, 640.f - 250.f / 3.f, 1e-3f);
    EXPECT_NEAR(tall.width, 1000.f / 3.f, 1e-3f);
    // A second pass in the same orientation keeps the placement (no drift, no adopted move).
    ui.layout().Layout();
    EXPECT_NEAR(r->screenRect().x, 40.f / 3.f, 1e-3f);
    EXPECT_EQ(r->anchoredPosition, Vector2(40, -250));

    ui.layout().SetScreenSize(1920, 1080);
    ui.layout().Layout();
    EXPECT_NEAR(r->screenRect().x, land.x, 1e-3f);
    EXPECT_NEAR(r->screenRect().y, land.y, 1e-3f);
    EXPECT_EQ(r->anchoredPosition, Vector2(0, -100));
    EXPECT_EQ(r->sizeDelta, Vector2(1100, 120));
}

}  // namespace
