// The on-screen controls and value widgets driven by pointers through the UI event system.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "platform/input/ButtonHandler.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Slider.h"

using namespace uitest;

// Feeds pointer events to the joystick, fire button and slider, and reads the results from
// VirtualInput or from the widget itself. A test builds the controls, steps once to lay them out,
// then queues events and steps again before reading. Pointer ids tie a finger to the control it
// pressed, so a drag keeps steering after it leaves the control, and several fingers can work side
// by side.
TEST(ControlsThroughTaps, JoystickFollowsTheFingerAndAHiddenJoystickTakesNoTouch) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    GameObject* stick = ui.Element("Joystick", canvas, {-600, -300}, {300, 300});
    stick->AddComponent<Image>();
    stick->AddComponent<Joystick>();
    auto& v = ui.te.engine().GetService<VirtualInput>();
    ui.te.Step();
    // Taken after the first Step, when the layout has placed the stick.
    Vector2 c = ui.CentreOf(stick);

    // An offset of 100 pixels to the right already gives full deflection, so the axis reads
    // exactly 1.
    ui.events().InjectPress(3, c + Vector2(100, 0));
    ui.te.Step();
    EXPECT_EQ(v.GetAxis("Horizontal"), 1.f);
    ui.events().InjectMove(3, c + Vector2(0, 1000));  // far outside the area: still its finger
    ui.te.Step();
    EXPECT_EQ(v.GetAxis("Horizontal"), 0.f);
    // The finger is 1000 pixels up, yet the axis stops at 1.
    EXPECT_EQ(v.GetAxis("Vertical"), 1.f);
    ui.events().InjectRelease(3, c + Vector2(0, 1000));
    ui.te.Step();
    EXPECT_EQ(v.GetAxis("Vertical"), 0.f);

    // Hidden the way a form switch hides it: transparent, not interactable, not catching touches.
    auto* group = stick->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    // The same offset that gave 1 earlier, now with a new finger, so the 0 below comes from the
    // hidden group and not from the position.
    ui.events().InjectPress(4, c + Vector2(100, 0));
    ui.te.Step();
    EXPECT_EQ(v.GetAxis("Horizontal"), 0.f);
    ui.events().InjectRelease(4, c + Vector2(100, 0));
    ui.te.Step();
}

TEST(ControlsThroughTaps, TwoFingersMoveAndFireAtOnce) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    GameObject* stick = ui.Element("Joystick", canvas, {-600, -300}, {300, 300});
    stick->AddComponent<Image>();
    stick->AddComponent<Joystick>();
    GameObject* fire = ui.Element("Fire", canvas, {600, -300}, {200, 200});
    fire->AddComponent<Image>();
    // Name is the key under which VirtualInput reports this button.
    fire->AddComponent<ButtonHandler>()->Name = "FireBullets";
    auto& v = ui.te.engine().GetService<VirtualInput>();
    ui.te.Step();

    ui.events().InjectPress(0, ui.CentreOf(stick) + Vector2(0, 100));
    ui.events().InjectPress(1, ui.CentreOf(fire));
    ui.te.Step();
    EXPECT_EQ(v.GetAxis("Vertical"), 1.f);
    EXPECT_TRUE(v.GetButtonDown("FireBullets")) << "pressed in this frame's input phase, seen in this frame";
    ui.events().InjectRelease(1, ui.CentreOf(fire));
    ui.te.Step();
    // The release is likewise visible in the very frame that handles it.
    EXPECT_TRUE(v.GetButtonUp("FireBullets"));
    EXPECT_EQ(v.GetAxis("Vertical"), 1.f) << "the stick's finger is still down";
}

TEST(ControlsThroughTaps, SliderDragSetsItsValueAndFill) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    GameObject* sg = ui.Element("Volume", canvas, {0, 0}, {400, 40});
    GameObject* fill = ui.Element("Fill", sg, {0, 0}, {0, 0});
    sg->AddComponent<Image>();
    auto* slider = sg->AddComponent<Slider>();
    // The slider shows its value by moving the anchors of this rectangle, so the Fill element can
    // start with zero size.
    slider->fillRect = fill->GetComponent<RectTransform>();
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    ui.te.Step();

    // The slider spans x 760 to 1160. A press at 860 gives (860 - 760) / 400 = 0.25, a move to
    // 1060 gives 0.75, and 2000 would give 3.1 but is held at 1.
    ui.events().InjectPress(0, {760 + 100, 540});  // a quarter along
    ui.events().InjectMove(0, {760 + 300, 540});
    ui.events().InjectMove(0, {2000, 540});        // past the end: clamped
    ui.events().InjectRelease(0, {2000, 540});
    ui.te.Step();
    // All four events run in one frame, yet each change is reported separately. The release at an
    // unchanged value adds no fourth entry.
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1.f}));
    EXPECT_EQ(slider->value, 1.f);
    EXPECT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 1.f);

    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(slider->value, 0.f) << "a bad value falls back to the minimum";
    slider->wholeNumbers = true;
    // Raised from the default range first; with a maximum of 1, the 6.6 below would be clamped
    // before rounding to 7 could show.
    slider->maxValue = 10;
    slider->SetValue(6.6f);
    EXPECT_EQ(slider->value, 7.f);
}
