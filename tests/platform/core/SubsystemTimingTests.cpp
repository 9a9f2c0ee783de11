// The engine's per-subsystem frame timing (benchmarks): each service's hooks count towards its
// subsystem, the component callbacks towards scripts, the spans do not overlap, and nothing is
// timed while timing is off.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Service.h"
#include "platform/core/Time.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kServiceWork = std::chrono::milliseconds(3);
constexpr auto kScriptWork = std::chrono::milliseconds(2);

// Holds the thread for at least `d`: sleeping may overshoot but never falls short.
void Hold(std::chrono::microseconds d) { std::this_thread::sleep_for(d); }

class SlowPhysics : public Service {
public:
    explicit SlowPhysics(Scene&) {}
    Subsystem subsystem() const override { return Subsystem::Physics; }
    void FixedStep(float) override { Hold(kServiceWork); }
};
class SlowNavigation : public Service {
public:
    explicit SlowNavigation(Scene&) {}
    Subsystem subsystem() const override { return Subsystem::Navigation; }
    void AfterUpdate(float) override { Hold(kServiceWork); }
};
// A service of no named subsystem: its time belongs to none of them.
class SlowOther : public Service {
public:
    void Animate(float) override { Hold(kServiceWork); }
};
class SlowScript : public Component {
public:
    void Update() override { Hold(kScriptWork); }
    void LateUpdate() override { Hold(kScriptWork); }
    FIELDS(SlowScript)
};

double Us(std::chrono::microseconds d) { return double(d.count()); }

TEST(SubsystemTiming, EachHookCountsTowardsItsSubsystemAndTheSpansAddUpToNoMoreThanTheFrame) {
    testkit::TestEngine t;
    t.engine().GetService<SlowOther>();
    t.scene().GetService<SlowPhysics>();
    t.scene().GetService<SlowNavigation>();
    t.scene().CreateObject("S")->AddComponent<SlowScript>();
    Time::fixedDeltaTime = 0.02f;
    t.engine().SetPhaseTiming(true);
    for (int frame = 0; frame < 3; ++frame) {
        const auto t0 = Clock::now();
        t.engine().Frame(0.02f);  // exactly one fixed step
        const double frameUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        auto at = [&](Subsystem s) { return t.engine().lastSubsystemTime(s); };
        EXPECT_GE(at(Subsystem::Physics), Us(kServiceWork)) << frame;
        EXPECT_GE(at(Subsystem::Navigation), Us(kServiceWork)) << frame;
        EXPECT_GE(at(Subsystem::Scripts), 2 * Us(kScriptWork)) << frame;
        // The unnamed service's hold is in the frame but in none of the subsystems: were it
        // counted anywhere, the sum would pass the frame less that hold.
        double sum = 0;
        for (size_t k = 0; k < size_t(Subsystem::Count); ++k) {
            EXPECT_GE(t.engine().lastSubsystemTime(Subsystem(k)), 0.0) << k;
            sum += t.engine().lastSubsystemTime(Subsystem(k));
        }
        EXPECT_EQ(at(Subsystem::Other), 0.0);
        EXPECT_EQ(at(Subsystem::Animation), 0.0);
        EXPECT_EQ(at(Subsystem::Ui), 0.0);
        EXPECT_LE(sum, frameUs - Us(kServiceWork)) << frame;
    }
}

TEST(SubsystemTiming, EachFrameStartsFromZeroAndNothingIsTimedWhileTimingIsOff) {
    testkit::TestEngine t;
    t.scene().GetService<SlowPhysics>();
    Time::fixedDeltaTime = 0.02f;
    t.engine().SetPhaseTiming(true);
    t.engine().Frame(0.02f);
    EXPECT_GE(t.engine().lastSubsystemTime(Subsystem::Physics), Us(kServiceWork));
    // A frame too short for a fixed step: the last frame's figure does not carry over (the
    // service's empty hooks of this frame still take their few clock reads).
    t.engine().Frame(0.005f);
    EXPECT_LT(t.engine().lastSubsystemTime(Subsystem::Physics), Us(kServiceWork) / 10);

    t.engine().Frame(0.02f);
    const double timed = t.engine().lastSubsystemTime(Subsystem::Physics);
    ASSERT_GE(timed, Us(kServiceWork));
    // Off, the frames (each with a fixed step) neither add to the figures nor clear them.
    t.engine().SetPhaseTiming(false);
    t.engine().Frame(0.02f);
    t.engine().Frame(0.02f);
    EXPECT_EQ(t.engine().lastSubsystemTime(Subsystem::Physics), timed);
}

}  // namespace
