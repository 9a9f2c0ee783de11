// Named-input layers: how long "pressed this frame" lasts, several holders of one button, axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestKit.h"
#include "platform/input/InputLayer.h"

using namespace engine;

namespace {

// One frame's view of a button. The defaulted comparison lets whole lists of frames be compared in
// a single check.
struct Seen {
    bool held, down, up;
    bool operator==(const Seen&) const = default;
};
Seen Read(const InputLayer& l, const char* name) { return {l.GetButton(name), l.GetButtonDown(name), l.GetButtonUp(name)}; }

// Reads "Jump" in Update, as game code does, and keeps what each frame saw.
class JumpReader : public Component {
public:
    std::vector<Seen> frames;
    // Sampling inside Update shows the state at the point in the frame where game code reads it,
    // not what is left after Step returns. One entry is added per frame.
    void Update() override { frames.push_back(Read(Engine::Current().GetService<VirtualInput>(), "Jump")); }
    FIELDS(JumpReader)
};

}  // namespace

TEST(InputLayer, PressedAndReleasedThisFrameLastExactlyOneFrame) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    auto* reader = te.scene().CreateObject("Reader")->AddComponent<JumpReader>();

    v.Press("Jump");  // between frames, as a script line or an SDL event would
    te.Step(3);
    v.Release("Jump");
    te.Step(2);

    // One row per frame, as held, down, up. The three frames after the press show the down edge in
    // the first alone; the two after the release show the up edge once and then rest.
    std::vector<Seen> expected = {{true, true, false}, {true, false, false}, {true, false, false},
                                  {false, false, true}, {false, false, false}};
    EXPECT_EQ(reader->frames, expected);
}

TEST(InputLayer, PressFromUpdateShowsInTheNextFrameOnly) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    te.Step();
    // Press only queues the change. The input phase of the next Step applies it, so components in
    // one frame agree on the state whatever order they update in.
    v.Press("FireBullets");  // what a component's Update would do in this frame
    EXPECT_FALSE(v.GetButtonDown("FireBullets")) << "not before the next input phase";
    te.Step();
    EXPECT_TRUE(v.GetButtonDown("FireBullets"));
    te.Step();
    EXPECT_FALSE(v.GetButtonDown("FireBullets"));
    EXPECT_TRUE(v.GetButton("FireBullets"));
}

TEST(InputLayer, ATapWithinOneFrameIsHeldForThatFrameAndReleasedTheNext) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    // Both changes are waiting when the frame starts. The press is applied and the release put off
    // by a frame; if they cancelled out, a quick tap would be lost.
    v.Press("Jump");
    v.Release("Jump");
    te.Step();
    EXPECT_EQ(Read(v, "Jump"), (Seen{true, true, false}));
    te.Step();
    EXPECT_EQ(Read(v, "Jump"), (Seen{false, false, true}));
    te.Step();
    EXPECT_EQ(Read(v, "Jump"), (Seen{false, false, false}));
}

TEST(InputLayer, AButtonHeldByTwoSourcesIsReleasedWhenTheLastLetsGo) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    // Holders are counted: two presses take the count to 2, the first release leaves 1 and the
    // button stays held, and the second reaches 0 and gives the up edge.
    v.Press("FireBullets");  // the J key
    te.Step();
    v.Press("FireBullets");  // the on-screen fire button as well
    te.Step();
    EXPECT_FALSE(v.GetButtonDown("FireBullets")) << "already held: no second press edge";
    v.Release("FireBullets");
    te.Step();
    EXPECT_EQ(Read(v, "FireBullets"), (Seen{true, false, false}));
    v.Release("FireBullets");
    te.Step();
    EXPECT_EQ(Read(v, "FireBullets"), (Seen{false, false, true}));
}

TEST(InputLayer, AReleaseNobodyPressedChangesNothing) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    // The count must not drop below zero. At -1, the press that follows would bring it to 0 and
    // the button would read as not held.
    v.Release("Jump");
    te.Step();
    EXPECT_EQ(Read(v, "Jump"), (Seen{false, false, false}));
    v.Press("Jump");
    te.Step();
    EXPECT_EQ(Read(v, "Jump"), (Seen{true, true, false})) << "the stray release must not eat the next press";
}

TEST(InputLayer, ReleaseAllLetsGoOfEveryHolder) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    v.Press("Jump");
    v.Press("Jump");
    // The second frame gets past the press edge, so the state compared below belongs to the
    // release alone. With two holders, a single Release would leave the button held.
    te.Step(2);
    v.ReleaseAll();
    te.Step();
    EXPECT_EQ(Read(v, "Jump"), (Seen{false, false, true}));
}

TEST(InputLayer, AxisTakesTheStrongerOfControlAndDeviceAndIgnoresNonFinite) {
    testkit::TestEngine te;
    auto& v = te.engine().GetService<VirtualInput>();
    EXPECT_EQ(v.GetAxis("Horizontal"), 0.f) << "an axis nobody set";
    // A control and a device write to separate slots, and the read picks the one further from zero
    // whatever its sign: -1 beats 0.4. Once the device is back at 0, the 0.4 shows again because
    // it was never overwritten.
    v.SetAxis("Horizontal", 0.4f);
    v.SetDeviceAxis("Horizontal", -1.f);
    EXPECT_EQ(v.GetAxis("Horizontal"), -1.f);
    v.SetDeviceAxis("Horizontal", 0.f);
    EXPECT_EQ(v.GetAxis("Horizontal"), 0.4f);
    // NaN must not get through to game code, where it would spread into whatever is computed from
    // the axis. The device slot is at 0 by now, so the axis reads 0.
    v.SetAxis("Horizontal", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(v.GetAxis("Horizontal"), 0.f);
}

TEST(InputLayer, TheTwoLayersKeepTheirOwnAxes) {
    testkit::TestEngine te;
    // The same axis name is used in both layers, so a store shared between them would show up as
    // 0.5 in the second check.
    te.engine().GetService<TouchInput>().SetAxis("Horizontal", 0.5f);
    EXPECT_EQ(te.engine().GetService<TouchInput>().GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(te.engine().GetService<VirtualInput>().GetAxis("Horizontal"), 0.f);
}
