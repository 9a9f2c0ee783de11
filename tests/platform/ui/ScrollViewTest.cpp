// The scroll view: drags move the content within the viewport, a glide follows the release, a
// drag that starts on a button inside scrolls instead of clicking, and the mask clips drawing and taps.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "UiTestKit.h"
#include "platform/core/Time.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiMesh.h"

using namespace uitest;

namespace {

testkit::AllocationCounter g_counter(/*start=*/false);

// A 1000 x 400 viewport at the screen's centre holding a row of ten 300-wide buttons (3000 wide).
struct ScrollScene {
    ScrollScene() {
        canvas = ui.MakeCanvas();
        viewport = ui.Element("Viewport", canvas, {0, 0}, {1000, 400});
        viewport->AddComponent<Image>();
        viewport->AddComponent<RectMask>();
        GameObject* c = ui.Element("Content", viewport, {0, 0}, {3000, 400});
        content = c->GetComponent<RectTransform>();
        content->anchorMin = content->anchorMax = {0, 0.5f};
        content->pivot = {0, 0.5f};
        for (int i = 0; i < 10; ++i) {
            Button* b = ui.MakeButton("Item" + std::to_string(i), c, {0, 0}, {300, 400}, &clicks[i]);
            auto* r = b->GetComponent<RectTransform>();
            r->anchorMin = r->anchorMax = {0, 0.5f};
            r->pivot = {0, 0.5f};
            r->anchoredPosition = {300.f * float(i), 0};
            items.push_back(b);
        }
        scroll = viewport->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->vertical = false;
    }
    void Drag(Vector2 from, Vector2 to, int steps, int pointer = 7) {
        ui.events().InjectPress(pointer, from);
        ui.te.Step();
        for (int i = 1; i <= steps; ++i) {
            ui.events().InjectMove(pointer, from + (to - from) * (float(i) / float(steps)));
            ui.te.Step();
        }
        ui.events().InjectRelease(pointer, to);
        ui.te.Step();
    }
    float ContentX() { return content->anchoredPosition.x; }

    UiScene ui;
    GameObject* canvas = nullptr;
    GameObject* viewport = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<Button*> items;
    int clicks[10] = {};
};

TEST(ScrollView, ADragMovesTheContentUnderTheFingerWithinTheViewport) {
    ScrollScene s;
    s.scroll->inertia = false;  // the glide has a test of its own
    // The viewport spans x 460..1460 on the 1920-wide screen; drag left by 400 pixels.
    s.Drag({1000, 540}, {600, 540}, 8);
    EXPECT_NEAR(s.ContentX(), -400.f, 1e-3f);
    for (int c : s.clicks) EXPECT_EQ(c, 0) << "a drag is no click";
    // Far past the end: the content's right edge stops at the viewport's.
    s.Drag({1400, 540}, {-4000, 540}, 10);
    EXPECT_NEAR(s.ContentX(), -2000.f, 1e-3f);
    // And back past the start.
    s.Drag({500, 540}, {5000, 540}, 10);
    EXPECT_NEAR(s.ContentX(), 0.f, 1e-3f);
}

TEST(ScrollView, ATapOnAnItemStillClicksIt) {
    ScrollScene s;
    s.ui.events().InjectTap(s.ui.CentreOf(&s.items[1]->gameObject()));
    s.ui.te.Step();
    EXPECT_EQ(s.clicks[1], 1);
    // A small wobble under the drag threshold is still a tap.
    Vector2 c = s.ui.CentreOf(&s.items[2]->gameObject());
    s.Drag(c, c + Vector2(UiDragThreshold * 0.5f, 0), 2);
    EXPECT_EQ(s.clicks[2], 1);
    EXPECT_NEAR(s.ContentX(), 0.f, 1e-3f);
}

TEST(ScrollView, ReleasingGlidesOnAndSlowsToAStop) {
    ScrollScene s;
    s.Drag({1300, 540}, {1000, 540}, 3);  // 100 pixels a frame at 60 frames a second
    const float atRelease = s.ContentX();
    EXPECT_LT(s.scroll->velocity().x, -1000.f);
    s.ui.te.Step(30);
    const float later = s.ContentX();
    EXPECT_LT(later, atRelease - 100.f) << "the content keeps moving";
    s.ui.te.RunFor(5.f);
    EXPECT_EQ(s.scroll->velocity(), Vector2(0, 0));
    const float rest = s.ContentX();
    s.ui.te.Step(10);
    EXPECT_EQ(s.ContentX(), rest);
    EXPECT_GE(rest, -2000.f - 1e-3f);
}

TEST(ScrollView, WithoutInertiaTheContentStopsWithTheFinger) {
    ScrollScene s;
    s.scroll->inertia = false;
    s.Drag({1300, 540}, {1000, 540}, 3);
    float x = s.ContentX();
    s.ui.te.Step(20);
    EXPECT_EQ(s.ContentX(), x);
}

TEST(ScrollView, ADragStartingOnAButtonScrollsAndDoesNotClick) {
    ScrollScene s;
    Vector2 c = s.ui.CentreOf(&s.items[1]->gameObject());
    s.Drag(c, c - Vector2(500, 0), 10);
    EXPECT_EQ(s.clicks[1], 0);
    EXPECT_FALSE(s.items[1]->pressed());
    EXPECT_LT(s.ContentX(), -400.f) << "the whole travel moved the content, the part before the hand-over too";
}

TEST(ScrollView, ContentSmallerThanTheViewportRestsAtItsStart) {
    ScrollScene s;
    s.content->sizeDelta = {600, 400};
    s.content->anchoredPosition = {150, 0};
    s.Drag({1000, 540}, {700, 540}, 4);
    EXPECT_NEAR(s.ContentX(), 0.f, 1e-3f);
}

TEST(ScrollView, TheMaskClipsDrawingAndTaps) {
    ScrollScene s;
    s.ui.layout().Layout();
    // Item 5 lies at x 460 + 1500 = 1960..2260: off the viewport (and the screen's right part).
    Vector2 outside = {1700, 540};  // right of the viewport, where item 4 would be under the mask
    EXPECT_EQ(s.ui.events().TargetAt(outside), nullptr) << "clipped content takes no taps";
    UiMesh mesh;
    mesh.Build(s.ui.layout(), nullptr);
    for (const UiVertex& v : mesh.vertices()) {
        EXPECT_GE(v.x, 460.f - 1e-3f);
        EXPECT_LE(v.x, 1460.f + 1e-3f);
    }
    // A button cut in half by the viewport's edge draws its visible half with matching texture.
    s.content->anchoredPosition = {-150, 0};
    s.ui.layout().Layout();
    mesh.Build(s.ui.layout(), nullptr);
    bool sawCut = false;
    for (const UiVertex& v : mesh.vertices())
        if (std::abs(v.x - 460.f) < 1e-3f && v.u > 0.49f && v.u < 0.51f) sawCut = true;
    EXPECT_TRUE(sawCut) << "item 0 starts at u 0.5 where the viewport cuts it";
}

TEST(ScrollView, AGlidingFrameAllocatesNothing) {
    ScrollScene s;
    s.Drag({1300, 540}, {1100, 540}, 2);
    s.ui.te.Step(2);
    g_counter.Reset();
    g_counter.Resume();
    s.ui.te.Step(20);
    g_counter.Pause();
    EXPECT_NE(s.scroll->velocity().x, 0.f);
    EXPECT_EQ(g_counter.count(), 0);
}

}  // namespace
