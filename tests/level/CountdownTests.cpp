// The countdown of a time-based level: one tick per second of game time from the first frame on,
// red and ticking in the last 15 seconds, lost on the tick that reaches 00:00; paused by the timer
// reports and by a frozen game.
#include "GameplaySceneKit.h"
#include "platform/core/Time.h"

using namespace engine;
using levelkit::LevelTest;

namespace {

// Each test must fill in its options before calling Play, because the scene is built from them
// while it loads. A change made after that would not reach the running controller.
class Countdown : public LevelTest {
protected:
    void TimedLevel(int minutes, int seconds) {
        options.levels[0].timeBased = true;
        options.levels[0].minutes = minutes;
        options.levels[0].seconds = seconds;
        // The test that wins by a single completed task sets this back to 1, and has to do so
        // after calling this helper.
        options.levels[0].objectives = 2;
    }
    bool Red() const { return g.timerTxt->color == Color::Red(); }
};

// Play runs one frame and the first tick falls in it, so a 30 second level already reads 00:29 at
// second 0. After s more seconds it reads 29 - s: 16 at second 13, still plain, and 15 at second
// 14, the first red one.
TEST_F(Countdown, ThirtySecondsShowTwentyNineAtOnceTurnRedAtFifteenAndAreLostAtZero) {
    TimedLevel(0, 30);
    Play(1);
    EXPECT_TRUE(g.timer->activeSelf());
    // One row per second since the start: what the clock shows after that second's tick.
    struct Row {
        int second;
        const char* text;
        bool red, ticking;
    };
    const Row rows[] = {{0, "00:29", false, false}, {13, "00:16", false, false}, {14, "00:15", true, true},
                        {20, "00:09", true, true},  {28, "00:01", true, true}};
    int at = 0;
    for (const Row& r : rows) {
        // Rows hold absolute seconds, so only the difference to the previous row is run: 0, 13, 1,
        // 6 and 8. They must stay in ascending order, or the difference turns negative.
        Run(float(r.second - at));
        at = r.second;
        SCOPED_TRACE(r.second);
        EXPECT_EQ(g.timerTxt->text, r.text);
        EXPECT_EQ(g.controller->timeText(), r.text);
        EXPECT_EQ(Red(), r.red);
        EXPECT_EQ(g.countDown->activeSelf(), r.ticking);
        EXPECT_FALSE(Session().GameStatus.has_value());
    }
    Run(1.f);  // the tick that reaches 0
    EXPECT_EQ(g.timerTxt->text, "00:00");
    EXPECT_EQ(g.controller->LevelTime, 0.f);
    EXPECT_EQ(Session().GameStatus, "Loose");
    EXPECT_FALSE(g.countDown->activeSelf());
    EXPECT_TRUE(g.controller->decided());
    EXPECT_TRUE(Red()) << "the colour stays red";
    EXPECT_TRUE(g.reasonObject->activeSelf()) << "lost with reason 0";
    EXPECT_EQ(g.gameOverText->text, "You were destroyed");

    // Build copies the same option into the controller's GameLooseDelay, so this wait follows
    // whatever delay the options hold.
    Run(options.looseDelay);
    EXPECT_TRUE(g.levelFailed->activeSelf());
    Run(10.f);
    EXPECT_EQ(g.timerTxt->text, "00:00") << "no tick after the outcome";
    // A second loss report would leave the texts and panels as they are, so it is looked for in
    // the log.
    EXPECT_EQ(log.Count("[warning] Game loose being called multiple times !"), 0);
}

// 1:31 is 91 seconds and shows 90 after the first tick. Then 25 ticks leave 65, or 01:05, and 60
// more leave 5, which covers the zero padding of both fields and the change of minute.
TEST_F(Countdown, MinutesAndSecondsAreTwoDigitsEach) {
    TimedLevel(1, 31);
    Play(1);
    EXPECT_EQ(g.timerTxt->text, "01:30");
    Run(25.f);
    EXPECT_EQ(g.timerTxt->text, "01:05");
    Run(60.f);
    EXPECT_EQ(g.timerTxt->text, "00:05");
}

TEST_F(Countdown, PauseTimerFreezesDisplayAndTimeAndResumeTimerGoesOnFromThere) {
    TimedLevel(0, 30);
    Play(1);
    Run(5.f);
    ASSERT_EQ(g.timerTxt->text, "00:24");
    g.demo->PauseTimer();
    EXPECT_TRUE(g.controller->TimerPaused);
    // Twenty counted ticks would leave 4 seconds, well inside the red range, so the colour check
    // below would notice them too.
    Run(20.f);
    EXPECT_EQ(g.timerTxt->text, "00:24");
    EXPECT_EQ(g.controller->LevelTime, 24.f);
    EXPECT_FALSE(Red()) << "a paused tick does not even refresh the display";
    g.demo->ResumeTimer();
    Run(1.f);
    EXPECT_EQ(g.timerTxt->text, "00:23");
    EXPECT_EQ(g.controller->LevelTime, 23.f);
}

TEST_F(Countdown, AFrozenGameRunsNoTick) {
    TimedLevel(0, 30);
    Play(1);
    g.controller->PauseGame();
    Run(10.f);
    EXPECT_EQ(g.timerTxt->text, "00:29");
    g.controller->ResumeGame();
    // One second after ten frozen ones must give a single tick. If frozen time were saved up, the
    // clock would jump further than 00:28.
    Run(1.f);
    EXPECT_EQ(g.timerTxt->text, "00:28");
}

TEST_F(Countdown, WinningInTheLastSecondsStopsTheClockAndTheTicking) {
    TimedLevel(0, 30);
    options.levels[0].objectives = 1;
    Play(1);
    Run(20.f);
    ASSERT_EQ(g.timerTxt->text, "00:09");
    ASSERT_TRUE(g.countDown->activeSelf());
    g.demo->TaskComplete();
    EXPECT_FALSE(g.countDown->activeSelf());
    EXPECT_TRUE(g.controller->TimerPaused) << "the outcome pauses the timer";
    // Had the ticks gone on, LevelTime would be 4 here instead of 9.
    Run(5.f);
    EXPECT_EQ(g.controller->LevelTime, 9.f);
    EXPECT_FALSE(Session().GameStatus.has_value()) << "won, not lost when the clock would have run out";
    EXPECT_TRUE(g.levelComplete->activeSelf());
}

}  // namespace
