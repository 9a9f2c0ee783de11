// The cooldown buttons: the lock, the fill after each step of game time, the release, time scale
// stretching a cooldown, and a button hidden while it counts.
#include "CombatTestKit.h"
#include "player/CooldownTimer.h"

namespace combatkit {
namespace {

class CooldownTest : public CombatTest {
protected:
    template <class T>
    T* MakeButton(float delay) {
        button = scene().CreateObject("SpecialButton");
        auto* b = button->AddComponent<Button>();
        GameObject* fill = scene().CreateObject("Fill", &button->transform());
        image = fill->AddComponent<Image>();
        image->imageType = ImageType::Filled;
        image->fillAmount = 0.f;
        image->SetEnabled(false);
        T* t = button->AddComponent<T>();
        t->delay = delay;
        t->FillImage = image;
        t->SpecialButton = b;
        pressButton = b;
        return t;
    }
    GameObject* button = nullptr;
    Image* image = nullptr;
    Button* pressButton = nullptr;
};

struct CooldownCase {
    float time, delay;
    int steps;
    // Fill amount after each step but the last, in order: the last step's fill (1, or above 1 when
    // time is no whole multiple of delay) is set in the frame the fill is hidden again.
    std::vector<float> fills;
};

class CooldownSteps : public CooldownTest, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(CooldownSteps, LocksFillsStepByStepAndReleases) {
    const CooldownCase c = GetParam();
    CountDown* cd = MakeButton<CountDown>(c.delay);
    te.Step(1, 0.25f);
    cd->StartTimer(c.time);
    EXPECT_FALSE(pressButton->interactable);
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(image->fillAmount, 0.f) << "the fill keeps its value until the first step ends";
    std::vector<float> seen;
    float last = 0.f;
    double started = Time::time;
    double releasedAt = -1;
    for (int i = 0; i < 200 && releasedAt < 0; ++i) {
        te.Step(1, 0.05f);
        if (image->enabled() && image->fillAmount != last) seen.push_back(last = image->fillAmount);
        if (pressButton->interactable) releasedAt = Time::time - started;
    }
    ASSERT_EQ(seen.size(), c.fills.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.fills[i], 1e-4) << "step " << i;
    // Each wait ends at the first frame boundary at or after its length: up to a frame late per step.
    EXPECT_GE(releasedAt, c.delay * float(c.steps) - 1e-4);
    EXPECT_LE(releasedAt, c.delay * float(c.steps) + 0.05 * c.steps + 1e-4) << "released after the last step";
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(image->fillAmount, 0.f);
    EXPECT_EQ(cd->CurrentTime, 0.f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CooldownSteps,
    ::testing::Values(CooldownCase{3.f, 0.5f, 6, {1 / 6.f, 2 / 6.f, 3 / 6.f, 4 / 6.f, 5 / 6.f}},
                      CooldownCase{1.f, 0.3f, 4, {0.3f, 0.6f, 0.9f}},  // the fourth step, at 1.2 s, ends it
                      CooldownCase{0.5f, 0.5f, 1, {}}));

TEST_F(CooldownTest, ACooldownOfZeroOrLessIsOverInTheSameFrame) {
    for (float time : {0.f, -2.f}) {
        CountDownStomp* cd = MakeButton<CountDownStomp>(0.5f);
        cd->StartTimer(time);
        EXPECT_TRUE(pressButton->interactable);
        EXPECT_FALSE(image->enabled());
        EXPECT_FALSE(cd->counting());
    }
}

TEST_F(CooldownTest, SlowMotionStretchesACooldownAndAPauseHoldsIt) {
    CountDownRocket* cd = MakeButton<CountDownRocket>(0.5f);
    te.Step();
    cd->StartTimer(1.f);
    Time::timeScale = 0.5f;
    te.RunFor(1.5f);
    EXPECT_FALSE(pressButton->interactable) << "1.5 real seconds at half speed are 0.75 s of cooldown";
    Time::timeScale = 0.f;
    te.RunFor(5.f);
    EXPECT_FALSE(pressButton->interactable) << "a paused game holds the cooldown";
    Time::timeScale = 1.f;
    te.RunFor(0.5f);
    EXPECT_TRUE(pressButton->interactable);
}

TEST_F(CooldownTest, AButtonHiddenWhileItCountsCountsOnWhenShownInsteadOfStayingLocked) {
    CountDownStomp* cd = MakeButton<CountDownStomp>(0.5f);
    te.Step();
    cd->StartTimer(2.f);
    te.RunFor(0.6f);
    ASSERT_NEAR(cd->CurrentTime, 0.5f, 1e-5);
    button->SetActive(false);  // aim mode hides the stomp button
    te.RunFor(3.f);
    EXPECT_NEAR(cd->CurrentTime, 0.5f, 1e-5) << "the countdown stands while hidden";
    button->SetActive(true);
    te.RunFor(1.4f);
    EXPECT_FALSE(pressButton->interactable);
    te.RunFor(0.2f);
    EXPECT_TRUE(pressButton->interactable) << "released after the 1.5 s it still owed";
    EXPECT_FALSE(image->enabled());
}

TEST_F(CooldownTest, AStepOfZeroIsReportedAndLocksNothing) {
    testkit::LogCapture log;
    CountDown* cd = MakeButton<CountDown>(0.f);
    cd->StartTimer(3.f);
    EXPECT_TRUE(pressButton->interactable);
    EXPECT_TRUE(log.Contains("[error] CountDown on \"SpecialButton\": delay must be above 0; the cooldown ends at once"));
}

TEST_F(CooldownTest, TheButtonsPressStartsItsCooldownThroughItsBinding) {
    MakeButton<CountDown>(0.5f);
    PersistentListener l;
    l.target = button;
    l.component = "CountDown";
    l.method = "StartTimer";
    l.argument = 2.f;
    pressButton->onClick.AddPersistent(l);
    pressButton->Press();
    EXPECT_FALSE(pressButton->interactable);
}

}  // namespace
}  // namespace combatkit
