// The on-screen joystick, buttons and touch pad feeding the layers (pointer events as the UI
// event system delivers them).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestKit.h"
#include "platform/input/ButtonHandler.h"
#include "platform/input/Joystick.h"
#include "platform/input/TouchPad.h"

using namespace engine;

namespace {

// A 200 x 200 pixel control centred on (500, 300), canvas at scale 1.
PointerEvent At(float x, float y, int pointer = 0, Vector2 delta = {0, 0}) {
    PointerEvent e;
    e.pointerId = pointer;
    e.position = {x, y};
    e.delta = delta;
    e.elementRect = {400, 200, 200, 200};
    e.canvasScale = 1.f;
    return e;
}

}  // namespace

TEST(Joystick, AxesAtTheRimInTheDeadZoneAndBetween) {
    const float range = 100, dz = 0.1f;
    struct Case {
        Vector2 offset, expected;
    } cases[] = {
        {{0, 0}, {0, 0}},
        {{5, 5}, {0, 0}},          // inside the dead zone
        {{10, 0}, {0, 0}},         // on its edge
        {{55, 0}, {0.5f, 0}},      // halfway from the dead zone's edge to the rim
        {{100, 0}, {1, 0}},        // the rim
        {{0, -100}, {0, -1}},
        {{300, 0}, {1, 0}},        // beyond the rim: clamped
        {{300, 300}, {0.70710678f, 0.70710678f}},  // clamped to the circle, not the square
        {{-100, 0}, {-1, 0}},
    };
    for (const Case& c : cases) {
        Vector2 a = Joystick::AxesFor(c.offset, range, dz);
        EXPECT_NEAR(a.x, c.expected.x, 1e-5f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(a.y, c.expected.y, 1e-5f) << c.offset.x << "," << c.offset.y;
    }
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Joystick::AxesFor({nan, 0}, range, dz), Vector2(0, 0));
    EXPECT_EQ(Joystick::AxesFor({50, 0}, 0.f, dz), Vector2(0, 0)) << "a zero range reads rest, not infinity";
}

TEST(Joystick, DragSetsTheVirtualAxesAndReleaseOrHidingReturnsThemToZero) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    auto* stick = te.scene().CreateObject("Joystick")->AddComponent<Joystick>();

    stick->OnPointerDown(At(600, 300));  // right rim
    EXPECT_EQ(v.GetAxis("Horizontal"), 1.f);
    EXPECT_EQ(v.GetAxis("Vertical"), 0.f);
    stick->OnDrag(At(500, 150));  // far below: clamped
    EXPECT_EQ(v.GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(v.GetAxis("Vertical"), -1.f);
    stick->OnDrag(At(505, 300, /*pointer*/ 1));  // another finger: ignored
    EXPECT_EQ(v.GetAxis("Vertical"), -1.f);
    stick->OnPointerUp(At(500, 150));
    EXPECT_EQ(v.GetAxis("Vertical"), 0.f);

    stick->OnPointerDown(At(550, 350));
    EXPECT_GT(v.GetAxis("Horizontal"), 0.f);
    stick->gameObject().SetActive(false);  // hidden mid-drag by a form switch
    EXPECT_EQ(v.GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(v.GetAxis("Vertical"), 0.f);
}

TEST(Joystick, OneAxisOnlyLeavesTheOtherAlone) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    v.SetAxis("Vertical", 0.3f);
    auto* stick = te.scene().CreateObject("Joystick")->AddComponent<Joystick>();
    stick->axes = JoystickAxes::OnlyHorizontal;
    stick->OnPointerDown(At(600, 400));
    EXPECT_NEAR(v.GetAxis("Horizontal"), 0.70710678f, 1e-5f);
    EXPECT_EQ(v.GetAxis("Vertical"), 0.3f);
}

TEST(Joystick, TheKnobFollowsTheFingerWithinTheRange) {
    testkit::TestEngine te;
    auto* go = te.scene().CreateObject("Joystick");
    auto* knob = te.scene().CreateObject("Knob", &go->transform());
    auto* stick = go->AddComponent<Joystick>();
    stick->handle = &knob->transform();
    stick->OnPointerDown(At(530, 340));
    EXPECT_EQ(knob->transform().localPosition(), Vector3(30, 40, 0));
    stick->OnDrag(At(800, 300));
    EXPECT_EQ(knob->transform().localPosition(), Vector3(100, 0, 0));
    stick->OnPointerUp(At(800, 300));
    EXPECT_EQ(knob->transform().localPosition(), Vector3(0, 0, 0));
}

TEST(ButtonHandler, HoldsTheNamedButtonFromPressToRelease) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    auto* b = te.scene().CreateObject("Fire")->AddComponent<ButtonHandler>();
    b->Name = "FireBullets";
    b->OnPointerDown(At(500, 300, 0));
    b->OnPointerDown(At(500, 300, 1));  // a second finger on the same button
    te.Step();
    EXPECT_TRUE(v.GetButtonDown("FireBullets"));
    b->OnPointerUp(At(500, 300, 1));  // not the finger that holds it
    te.Step();
    EXPECT_TRUE(v.GetButton("FireBullets"));
    b->OnPointerUp(At(900, 900, 0));  // released off the button: still the end of the hold
    te.Step();
    EXPECT_TRUE(v.GetButtonUp("FireBullets"));
}

TEST(ButtonHandler, HidingAHeldButtonReleasesIt) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    auto* b = te.scene().CreateObject("Jump")->AddComponent<ButtonHandler>();
    b->Name = "Jump";
    b->OnPointerDown(At(500, 300));
    te.Step();
    b->gameObject().SetActive(false);
    te.Step();
    EXPECT_FALSE(v.GetButton("Jump"));
    EXPECT_TRUE(v.GetButtonUp("Jump"));
}

TEST(TouchPad, DragsFeedLookAxesForOneFrameAndTheTouchTurnAxis) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    auto& t = te.engine().GetService<TouchInput>();
    auto* pad = te.scene().CreateObject("TouchPad")->AddComponent<TouchPad>();
    te.Step();

    pad->OnPointerDown(At(500, 300));
    pad->OnDrag(At(510, 295, 0, {10, -5}));
    pad->OnDrag(At(530, 295, 0, {20, 0}));
    EXPECT_FLOAT_EQ(v.GetAxis("Mouse X"), 3.f);  // 30 pixels this frame x 0.1
    EXPECT_FLOAT_EQ(v.GetAxis("Mouse Y"), -0.5f);
    EXPECT_FLOAT_EQ(t.GetAxis("Mouse X"), 3.f);
    EXPECT_FLOAT_EQ(t.GetAxis("Horizontal"), 3.f);
    pad->OnDrag(At(530, 295, 1, {50, 0}));  // another finger
    EXPECT_FLOAT_EQ(v.GetAxis("Mouse X"), 3.f);
    te.Step();  // the frame's late update: read, now back to rest
    EXPECT_EQ(v.GetAxis("Mouse X"), 0.f);
    EXPECT_EQ(t.GetAxis("Horizontal"), 0.f);
    pad->OnDrag(At(520, 295, 0, {-10, 0}));
    EXPECT_FLOAT_EQ(t.GetAxis("Mouse X"), -1.f) << "each frame counts its own movement";
}
