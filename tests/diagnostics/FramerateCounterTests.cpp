// The frame-rate and device overlay: smoothing, colours, the blocks it shows and the toggle key.
#include <gtest/gtest.h>

#include <cmath>

#include "AllocationCounter.h"
#include "TestKit.h"
#include "diagnostics/EasyFramerateCounter.h"
#include "platform/app/QualitySettings.h"
#include "platform/app/Screen.h"
#include "platform/app/SystemInfo.h"
#include "platform/core/Time.h"
#include "platform/input/DeviceInput.h"

namespace {

using namespace engine;

// Created paused, so the engine's setup and the other tests are not counted; only the last test
// resumes it, around the frames it measures.
testkit::AllocationCounter g_counter(/*start=*/false);

class Overlay : public ::testing::Test {
public:
    // The label is assigned before the first step, so the overlay has somewhere to write from its
    // first frame on.
    Overlay() {
        label = te.scene().CreateObject("Label")->AddComponent<Text>();
        counter = te.scene().CreateObject("Overlay")->AddComponent<EasyFramerateCounter>();
        counter->FramerateCounterText = label;
    }
    // Owns the scene that the two raw pointers below point into, so they hold only while it lives.
    testkit::TestEngine te;
    Text* label = nullptr;
    EasyFramerateCounter* counter = nullptr;
};

// The frame-rate line at the end of the label: "FPS: <color=#......>N</color>".
int ShownRate(const std::string& text) {
    // Searches from the end, because the device and quality blocks come before the rate in the
    // same text.
    size_t at = text.rfind("FPS: <color=#");
    EXPECT_NE(at, std::string::npos) << text;
    // The marker is 13 characters, then come six hex digits and the closing bracket: 13 + 6 + 1 =
    // 20. stoi stops by itself at the tag that follows the number.
    return std::stoi(text.substr(at + 20));
}

TEST_F(Overlay, ASteadySixtyFramesStartsNearTenTimesTheRateAndFallsTowardsIt) {
    counter->PcSpecs = counter->QualitySpecs = false;
    struct Case {
        int frames;
        int shown;
    };
    int done = 0;
    // Frames are totals since the start, so the loop steps 1, 1, 8 and 50. The smoothed time
    // starts at zero and gains a tenth of the gap each frame: 0.1/60 s after one frame, shown as
    // 599 because the single-precision result is cut to an int, and 0.19/60 s after two, shown as
    // 315.
    for (Case c : {Case{1, 599}, Case{2, 315}, Case{10, 92}, Case{60, 60}}) {
        te.Step(c.frames - done);
        done = c.frames;
        // (1 - 0.9^n) / 60 seconds, in single precision.
        float expected = 0;
        // Repeats the smoothing step by step in floats, so that rounding builds up much as it does
        // in the overlay; the closed form below then checks this loop.
        for (int i = 0; i < c.frames; ++i) expected += (1.f / 60.f - expected) * 0.1f;
        EXPECT_FLOAT_EQ(counter->deltaTime, expected) << c.frames;
        EXPECT_NEAR(expected, (1.0 - std::pow(0.9, c.frames)) / 60.0, 1e-6);
        EXPECT_EQ(ShownRate(label->text), int(1.f / expected));
        EXPECT_EQ(ShownRate(label->text), c.shown) << "after " << c.frames << " frames";
    }
}

TEST(OverlayColours, ByThresholds) {
    struct Case {
        int fps;
        const char* tag;
    };
    // Takes both sides of each limit: 45 is the lowest rate of the first colour, 25 the lowest of
    // the second.
    for (Case c : {Case{120, "<color=#37e801>"}, Case{45, "<color=#37e801>"}, Case{44, "<color=#e8da01>"},
                   Case{25, "<color=#e8da01>"}, Case{24, "<color=#e80101>"}, Case{0, "<color=#e80101>"}}) {
        EXPECT_STREQ(EasyFramerateCounter::ColourTag(c.fps), c.tag) << c.fps;
    }
}

TEST_F(Overlay, DisplayJoinsTheBlocksAndTheColouredRate) {
    counter->Display("abc", 44);
    EXPECT_EQ(label->text, "abcFPS: <color=#e8da01>44</color>");
}

TEST_F(Overlay, TheDeviceAndQualityBlocksAsThePlatformReportsThem) {
    // Set before the first step, so the texts built by then already carry these values.
    SystemInfo::SetGraphicsDevice("llvmpipe", 512);
    QualitySettings::SetQualityLevel(1);
    Screen::SetCurrentResolution({1920, 1080, 60});
    te.Step();
    EXPECT_EQ(counter->pcSpecs, "CPU: " + SystemInfo::processorType() + " " + std::to_string(SystemInfo::processorCount()) +
                                    " cores \nRAM: " + std::to_string(SystemInfo::systemMemorySize()) +
                                    " MB\nGPU: llvmpipe VRAM :512");
    EXPECT_EQ(counter->qualitySettings, "Quality Settings: Medium\nDisplay: 1920 x 1080 @ 60Hz");
    EXPECT_EQ(counter->qualityLevels, QualitySettings::names());

    struct Case {
        bool pc, quality;
        std::string prefix;
    };
    // The blocks do not join evenly: the device text alone gets no line break, so the rate follows
    // it directly, while the quality text alone still opens with two.
    for (const Case& c : {Case{true, true, counter->pcSpecs + "\n\n" + counter->qualitySettings + "\n\n"},
                          Case{true, false, counter->pcSpecs}, Case{false, true, "\n\n" + counter->qualitySettings + "\n\n"},
                          Case{false, false, ""}}) {
        counter->PcSpecs = c.pc;
        counter->QualitySpecs = c.quality;
        EXPECT_EQ(counter->GetSettings(), c.prefix);
        te.Step();
        EXPECT_EQ(label->text.substr(0, label->text.find("FPS: ")), c.prefix) << c.pc << c.quality;
        EXPECT_EQ(label->text.find("FPS: "), c.prefix.size());
    }
}

TEST_F(Overlay, TheToggleKeyHidesAndShowsWithFreshDeviceTexts) {
    counter->keyCode = KeyCode::F3;
    auto& keys = te.engine().GetService<DeviceInput>();
    // A few frames give the smoothed time a value above zero, which must later stay unchanged
    // while hidden.
    te.Step(5);
    keys.QueueKey(KeyCode::F3, true);
    te.Step();
    EXPECT_TRUE(counter->visible) << "a press alone does not toggle";
    // The toggle acts on the release, so press and release are queued in separate frames.
    keys.QueueKey(KeyCode::F3, false);
    te.Step();
    EXPECT_FALSE(counter->visible);
    const float smoothed = counter->deltaTime;
    EXPECT_EQ(label->text, "");
    te.Step(10);
    EXPECT_EQ(label->text, "");
    EXPECT_FLOAT_EQ(counter->deltaTime, smoothed) << "hidden: nothing is computed";

    // Changed while the overlay is hidden, so the new name can reach the text only by a fresh
    // read.
    SystemInfo::SetGraphicsDevice("NewGPU", 2048);
    keys.QueueKey(KeyCode::F3, true);
    te.Step();
    keys.QueueKey(KeyCode::F3, false);
    te.Step();
    EXPECT_TRUE(counter->visible);
    EXPECT_NE(counter->pcSpecs.find("GPU: NewGPU VRAM :2048"), std::string::npos) << "read again on showing";
    EXPECT_NE(label->text.find("FPS: "), std::string::npos);
}

// keyCode keeps its default here, so even F3, which toggles in the test above, must do nothing.
TEST_F(Overlay, WithoutAToggleKeyItStaysOn) {
    auto& keys = te.engine().GetService<DeviceInput>();
    for (KeyCode k : {KeyCode::Escape, KeyCode::F3, KeyCode::Space}) {
        keys.QueueKey(k, true);
        te.Step();
        keys.QueueKey(k, false);
        te.Step();
    }
    EXPECT_TRUE(counter->visible);
    EXPECT_NE(label->text.find("FPS: "), std::string::npos);
}

TEST_F(Overlay, AFrozenGameShowsAFiniteRate) {
    te.Step(3);
    Time::timeScale = 0.f;
    // If zero frame times were smoothed in, the value would shrink by 0.9 a frame, to about 5e-19
    // of itself after 400 frames, and the rate would no longer fit an int.
    te.Step(400);
    EXPECT_GT(counter->deltaTime, 0.f);
    EXPECT_GE(ShownRate(label->text), 0);
    // timeScale is static and would stay at zero for whatever runs next.
    Time::timeScale = 1.f;
}

TEST_F(Overlay, ASteadyFrameAllocatesNothing) {
    te.Step(30);  // warm-up: the label reaches its length
    g_counter.Reset();
    g_counter.Resume();
    te.Step(60);
    // Paused before the check, so that allocations of the test framework are not counted.
    g_counter.Pause();
    EXPECT_EQ(g_counter.count(), 0);
}

}  // namespace
