// The small scene utilities: canvases adapted on high screens, timed removal, hidden waypoints.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "diagnostics/Destroy.h"
#include "diagnostics/UIAdjuster.h"
#include "diagnostics/Waypoint.h"
#include "platform/app/Screen.h"
#include "platform/render/MeshRenderer.h"

namespace {

using namespace engine;

// One screen height, and whether the canvases' reference resolution must follow the screen at that
// height.
struct ScreenCase {
    int height;
    bool adapted;
};

class Adjuster : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(Adjuster, AdaptsCanvasesFromTenEightyPixelsUp) {
    testkit::TestEngine te;
    // Window size and display resolution get the same values, so the expectation holds whichever
    // of them is read.
    Screen::SetSize(2400, GetParam().height);
    Screen::SetCurrentResolution({2400, GetParam().height, 60});
    std::vector<Ref<Canvas>> canvases;
    for (int i = 0; i < 2; ++i) {
        GameObject* g = te.scene().CreateObject("Canvas" + std::to_string(i));
        canvases.push_back(g->AddComponent<Canvas>());
        g->AddComponent<CanvasScaler>();
    }
    // The list is filled only after the component is added, so the adjuster must read it during
    // the step, not on being added.
    te.scene().CreateObject("Adjuster")->AddComponent<UIAdjuster>()->canvases = canvases;
    te.Step();
    for (auto& c : canvases) {
        Vector2 ref = c->GetComponent<CanvasScaler>()->referenceResolution;
        // The width of 2400 matters at height 1080: only it tells an adapted (2400, 1080) from the
        // untouched (1920, 1080).
        if (GetParam().adapted) EXPECT_EQ(ref, Vector2(2400, GetParam().height));
        else EXPECT_EQ(ref, Vector2(1920, 1080));
    }
}
INSTANTIATE_TEST_SUITE_P(Heights, Adjuster,
                         ::testing::Values(ScreenCase{1079, false}, ScreenCase{1080, true}, ScreenCase{1440, true},
                                           ScreenCase{720, false}));

TEST(Utilities, DestroyRemovesItsObjectAfterItsLifetime) {
    testkit::TestEngine te;
    te.Step();
    // Authored as content is: the field is set before the object wakes.
    GameObject* g = te.scene().CreateObject("Spark");
    g->SetActive(false);
    // The Ref turns false once the object is destroyed, so it can still be tested when the raw
    // pointer no longer may be used.
    Ref<GameObject> ref(g);
    g->AddComponent<::Destroy>()->lifetime = 0.5f;
    g->SetActive(true);  // Awake: the removal is scheduled now
    // The two runs bracket the lifetime of 0.5 s: still there at 0.45 s, gone by 0.55 s.
    te.RunFor(0.45f);
    EXPECT_TRUE(ref);
    te.RunFor(0.1f);
    EXPECT_FALSE(ref);
}

TEST(Utilities, TheDefaultLifetimeIsTwoSeconds) {
    testkit::TestEngine te;
    te.Step();
    Ref<GameObject> ref(te.scene().CreateObject("Smoke"));
    // The object is active, so it wakes on this call and the removal is scheduled with the
    // default; 1.95 s and 2.05 s bracket it.
    ref->AddComponent<::Destroy>();
    te.RunFor(1.95f);
    EXPECT_TRUE(ref);
    te.RunFor(0.1f);
    EXPECT_FALSE(ref);
}

TEST(Utilities, AWaypointHidesItsRendererAndToleratesNone) {
    testkit::TestEngine te;
    GameObject* marked = te.scene().CreateObject("Waypoint 1");
    auto* r = marked->AddComponent<MeshRenderer>();
    marked->AddComponent<Waypoint>();
    GameObject* bare = te.scene().CreateObject("Waypoint 2");
    bare->AddComponent<Waypoint>();
    te.Step();
    // Only the renderer is switched off; the object itself stays active, as the bare one shows.
    EXPECT_FALSE(r->enabled());
    EXPECT_TRUE(bare->activeSelf());
    EXPECT_EQ(bare->components().size(), 2u) << "nothing added or removed";
}

}  // namespace
