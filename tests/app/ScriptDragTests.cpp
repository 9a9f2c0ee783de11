// The script's `drag` line: a finger or the mouse pressed at one point, moved a straight line over
// the given time and released at the other, with the next line held back until it is done.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScriptRunner.h"
#include "TestKit.h"
#include "platform/core/Time.h"
#include "platform/input/DeviceInput.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RegisterUiTypes.h"
#include "platform/ui/Slider.h"

namespace {

using namespace engine;

// A 400-pixel slider across the middle of the 1920 x 1080 headless screen: x 760 to 1160 at y 540,
// so its value is how far along it the pointer is.
struct SliderScene {
    testkit::TestEngine te;
    Slider* slider = nullptr;
    SliderScene() {
        RegisterUiTypes();
        GameObject* canvas = te.scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        GameObject* g = te.scene().CreateObject("Volume", &canvas->transform());
        auto* r = g->AddComponent<RectTransform>();
        r->sizeDelta = {400, 40};
        g->AddComponent<Image>();
        slider = g->AddComponent<Slider>();
        te.Step();
    }
    // Runs the script a frame at a time (60 per second) until it ends; calls `each` after every frame.
    template <class Each>
    int Run(const std::string& text, Each each, std::ostream* out = nullptr) {
        app::ScriptRunner runner;
        std::string error;
        EXPECT_TRUE(runner.LoadText(text, error)) << error;
        if (out) runner.SetOutput(*out);
        int frames = 0;
        while (runner.Tick() && frames < 1000) {
            te.Step();
            ++frames;
            each();
        }
        return frames;
    }
};

TEST(ScriptDrag, ATouchDragMovesAlongTheLineOverItsTimeAndLetsGoAtTheEnd) {
    SliderScene s;
    std::vector<float> values;
    std::vector<int> pressed;
    auto& events = s.te.engine().GetService<EventSystem>();
    std::ostringstream out;
    s.Run("drag 760 540 1160 540 1\nmemory\n",
          [&] {
              values.push_back(s.slider->value);
              pressed.push_back(events.pressedPointerCount());
          },
          &out);
    // Pressed in the first frame at the start, one sixtieth further each frame, released at the end.
    ASSERT_EQ(values.size(), 61u);
    EXPECT_FLOAT_EQ(values[0], 0.f);
    EXPECT_NEAR(values[30], 0.5f, 1e-4f);
    EXPECT_NEAR(values[15], 0.25f, 1e-4f);
    for (size_t i = 1; i < 61; ++i) EXPECT_GT(values[i], values[i - 1]) << "frame " << i;
    EXPECT_FLOAT_EQ(values[60], 1.f);
    for (size_t i = 0; i < 60; ++i) EXPECT_EQ(pressed[i], 1) << "frame " << i;
    EXPECT_EQ(pressed[60], 0) << "released in the frame it reached the end";
    // The line after the drag ran only once the release had been applied.
    auto memory = nlohmann::json::parse(out.str())["memory"];
    EXPECT_EQ(memory["frame"].get<long long>(), Time::frameCount);
}

TEST(ScriptDrag, AMouseDragIsTheLeftButtonWithItsMotionForTheUiAndTheDevices) {
    SliderScene s;
    auto& devices = s.te.engine().GetService<DeviceInput>();
    int heldFrames = 0, downs = 0, ups = 0;
    Vector2 moved{0, 0};
    std::vector<float> values;
    s.Run("drag 860 540 1060 500 0.5 mouse\n", [&] {
        heldFrames += devices.GetKey(KeyCode::Mouse0);
        downs += devices.GetKeyDown(KeyCode::Mouse0);
        ups += devices.GetKeyUp(KeyCode::Mouse0);
        moved += devices.mouseDelta();
        values.push_back(s.slider->value);
    });
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(heldFrames, 30) << "held from the press frame until the release frame";
    EXPECT_NEAR(moved.x, 200.f, 1e-3f);
    EXPECT_NEAR(moved.y, -40.f, 1e-3f);
    EXPECT_EQ(devices.mousePosition(), Vector2(1060, 500));
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.front(), 0.25f) << "the UI took the press as the mouse pointer";
    EXPECT_FLOAT_EQ(values.back(), 0.75f);
    EXPECT_EQ(s.te.engine().GetService<EventSystem>().pressedPointerCount(), 0);
}

TEST(ScriptDrag, AZeroTimeDragPressesThenLetsGoAtTheEndPointNextFrame) {
    SliderScene s;
    std::vector<float> values;
    s.Run("drag 760 540 1060 540 0\n", [&] { values.push_back(s.slider->value); });
    ASSERT_EQ(values.size(), 2u);
    EXPECT_FLOAT_EQ(values[0], 0.f);
    EXPECT_FLOAT_EQ(values[1], 0.75f);
}

}  // namespace
