// Timed sequences and invocations: game time stretched by the time scale, real time unaffected,
// sequences ending with their object.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

using namespace engine;

namespace {

// Waiter's coroutines append to a log and note the time or frame at which a wait ends, so a test
// can start them with StartSequence, advance the engine with RunFor or Step, and then read back
// what ran and when. SequenceTest gives each test its own engine with one Waiter on an object. The
// clock and its scale are static members of Time, so a scale set in a test acts on whatever runs
// after it.
class Waiter : public Component {
public:
    std::vector<std::string> log;
    std::vector<double> stamps;  // frame numbers
    // Unscaled even for the game-time wait, since scaled time would read 1 s at any scale. A wait
    // that never ends leaves -1, which fails the range checks.
    double gameAt = -1, realAt = -1;  // unscaled time at which each wait ended
    Sequence GameWait(float s) {
        log.push_back("begin");
        co_await WaitForSeconds(s);
        log.push_back("game");
        gameAt = Time::unscaledTime;
    }
    Sequence RealWait(float s) {
        co_await WaitForSecondsRealtime(s);
        log.push_back("real");
        realAt = Time::unscaledTime;
    }
    Sequence Inner() {
        log.push_back("inner-begin");
        co_await WaitForSeconds(0.5f);
        log.push_back("inner-end");
    }
    Sequence Outer() {
        log.push_back("outer-begin");
        // Inner's first part runs at once, without waiting for a frame. Outer resumes only after
        // Inner has logged its end.
        co_await Inner();
        log.push_back("outer-end");
    }
    Sequence Frames() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            stamps.push_back(double(Time::frameCount));
        }
    }
    FIELDS(Waiter)
};

struct SequenceTest : ::testing::Test {
    testkit::TestEngine t;
    Waiter* w = t.scene().CreateObject("W")->AddComponent<Waiter>();
    // Waits end on a frame, so this is also the tolerance of the time checks.
    const float dt = 0.1f;  // frame length in these tests, seconds
};

TEST_F(SequenceTest, FirstStepRunsInsideStartSequence) {
    w->StartSequence(w->GameWait(1.f));
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"}));
}

TEST_F(SequenceTest, GameTimeWaitsStretchWithTheTimeScaleWhileRealTimeWaitsDoNot) {
    struct Case { float scale; double gameDoneAt; };  // a 1 s game-time wait
    // The expected time is 1 s divided by the scale: at 0.5 the wait takes 2 real seconds, still
    // inside the 3 s run below.
    for (Case c : {Case{1.f, 1.0}, Case{0.5f, 2.0}, Case{2.f, 0.5}}) {
        // The checks compare absolute unscaled times, so each case needs a clock that starts
        // afresh.
        testkit::TestEngine local;
        auto* x = local.scene().CreateObject("X")->AddComponent<Waiter>();
        Time::timeScale = c.scale;
        x->StartSequence(x->GameWait(1.f));
        x->StartSequence(x->RealWait(1.f));
        local.RunFor(3.f, dt);
        EXPECT_NEAR(x->gameAt, c.gameDoneAt, dt + 1e-6) << "scale " << c.scale;
        EXPECT_NEAR(x->realAt, 1.0, dt + 1e-6) << "scale " << c.scale;
    }
}

TEST_F(SequenceTest, AFrozenGameKeepsGameWaitsButRunsRealTimeWaits) {
    Time::timeScale = 0.f;
    w->StartSequence(w->GameWait(0.5f));
    w->StartSequence(w->RealWait(1.25f));
    t.RunFor(5.f, dt);
    // RealWait logs nothing when it starts, so "begin" comes from GameWait.
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin", "real"}));
    Time::timeScale = 1.f;
    // The frozen 5 s used up none of the wait: its full 0.5 s remains, and 0.6 s covers that plus
    // one frame.
    t.RunFor(0.6f, dt);
    EXPECT_EQ(w->log.back(), "game");
}

TEST_F(SequenceTest, DeactivatingTheObjectEndsItsSequences) {
    w->StartSequence(w->GameWait(0.5f));
    w->StartSequence(w->RealWait(0.5f));
    w->gameObject().SetActive(false);
    // Activating the object again must not revive the ended sequences. "begin" stays in the log
    // because it was written inside StartSequence.
    w->gameObject().SetActive(true);
    t.RunFor(2.f, dt);
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(t.engine().scheduler().runningCount(), 0);
}

TEST_F(SequenceTest, DestroyingTheObjectEndsItsSequences) {
    w->StartSequence(w->GameWait(0.5f));
    Destroy(&w->gameObject());
    t.RunFor(2.f, dt);
    // The scheduler is asked instead of the log, as w may no longer exist here.
    EXPECT_EQ(t.engine().scheduler().runningCount(), 0);
}

TEST_F(SequenceTest, AnAwaitedSequenceRunsToItsEndBeforeTheOuterGoesOn) {
    w->StartSequence(w->Outer());
    EXPECT_EQ(w->log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    t.RunFor(1.f, dt);
    EXPECT_EQ(w->log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(SequenceTest, NextFrameResumesOncePerFrame) {
    t.Step(1, dt);
    long long start = Time::frameCount;
    w->StartSequence(w->Frames());
    // Three waits need three frames; the two extra would expose a fourth stamp.
    t.Step(5, dt);
    EXPECT_EQ(w->stamps, (std::vector<double>{double(start + 1), double(start + 2), double(start + 3)}));
}

TEST_F(SequenceTest, InvokeRepeatingWithoutDelayFiresAtZeroOneAndTwoSeconds) {
    std::vector<double> at;
    double t0 = Time::time;
    w->InvokeRepeating([&] { at.push_back(Time::time - t0); }, 0.f, 1.f);
    t.RunFor(2.5f, dt);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0.0, dt + 1e-6);
    EXPECT_NEAR(at[1], 1.0, dt + 1e-6);
    EXPECT_NEAR(at[2], 2.0, dt + 1e-6);
}

TEST_F(SequenceTest, CancelInvokeStopsRepeatsAndInvocationsFollowGameTime) {
    int n = 0, keyed = 0;
    w->InvokeRepeating([&] { ++n; }, 0.f, 1.f);
    w->Invoke([&] { ++keyed; }, 1.f, "later");
    // Only the keyed call goes. The repeat has no key and fires at 0 and 1 s, hence n is 2.
    w->CancelInvoke("later");
    t.RunFor(1.5f, dt);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(keyed, 0);
    w->CancelInvoke();
    EXPECT_FALSE(w->IsInvoking());
    // Long enough for the repeats at 2 and 3 s, had they survived.
    t.RunFor(2.f, dt);
    EXPECT_EQ(n, 2);

    int frozen = 0;
    Time::timeScale = 0.f;
    w->Invoke([&] { ++frozen; }, 0.5f);
    t.RunFor(2.f, dt);
    EXPECT_EQ(frozen, 0) << "game-time invocations wait while the game is frozen";
}

TEST_F(SequenceTest, WaitUntilAndEndOfFrame) {
    bool flag = false;
    int reached = 0;
    struct S : Component {
        Sequence Run(bool* f, int* r) {
            // The lambda copies the pointer, so each check reads the test's current flag.
            co_await WaitUntil([f] { return *f; });
            ++*r;
            co_await WaitForEndOfFrame();
            ++*r;
        }
    };
    auto* s = t.scene().CreateObject("S")->AddComponent<S>();
    s->StartSequence(s->Run(&flag, &reached));
    t.Step(3, dt);
    EXPECT_EQ(reached, 0);
    flag = true;
    t.Step(1, dt);
    EXPECT_EQ(reached, 2) << "the end-of-frame wait ends in the same frame";
}

}  // namespace
