// The level selection: which level buttons open, their numeric order, the chosen level handed to
// the session, the loading pause and bar, and the back key.
#include "MenuTestKit.h"
#include "menus/MenuSceneLoad.h"
#include "menus/Velk_LevelSelection.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/DeviceInput.h"

namespace {

using namespace engine;
using menukit::MenuTest;

// Builds a level selection in code and drives it through real scene loads and taps. The scene
// builder runs inside Load and reads the fixture's fields at that moment, so a test must set
// names, locked, playable and loadingPause before it loads. A step after Load then lets the
// controller fill LevelButtons and set up its screen. From there a tap leads to the session's
// CurrentLevel, the loading screen and the load of the next scene. GameManager and SaveData are
// global, and the base fixture resets them around each test.
class LevelSelectionTest : public MenuTest {
public:
    LevelSelectionTest() {
        click = AudioClip::FromSamples("click", std::vector<float>(441, 0.1f), 44100, 1);
        builders["LevelSelection"] = [this](Scene& s) {
            GameObject* canvas = Canvas(s);
            auto* ls = s.CreateObject("LevelSelectionController")->AddComponent<Velk_LevelSelection>();
            GameObject* panel = Element(s, "LevelsPanel", canvas, {0, 0}, {1600, 800});
            for (size_t i = 0; i < names.size(); ++i) {
                // Centres are 220 apart and buttons 200 wide, so neighbours never overlap and a
                // tap meets one button. Six of them run from centre -700 to 400, inside the
                // 1600-wide panel, whose left edge at -800 the first one just touches.
                Button* b = MakeButton(s, names[i], panel, {-700.f + 220.f * float(i), 0}, {200, 200});
                // The lock must stay the button's first child, because the gate test reads it as
                // children()[0].
                Element(s, "Lock", &b->gameObject());
            }
            ls->LevelsPanel = panel;
            ls->LoadingScreen = Element(s, "LoadingScreen", canvas, {0, 0}, {1920, 1080});
            ls->FillBar = Element(s, "FillBar", ls->LoadingScreen.get())->AddComponent<Image>();
            // A value other than zero, so that the start test can tell a reset bar from an
            // untouched one.
            ls->FillBar->fillAmount = 0.7f;
            auto* sound = s.CreateObject("ButtonClick")->AddComponent<AudioSource>();
            sound->clip = click;
            // Otherwise the scene's start could play the click and spoil the count in Clicks().
            sound->playOnAwake = false;
            ls->ButtonClick = sound;
            ls->Locked = locked;
            ls->PlayableLevels = playable;
            ls->LoadingSequence = loadingPause;
            ls->NextScene = Scenes::PlayerSelection;
            ls->PreviousScene = Scenes::MainMenu;
        };
        builders["PlayerSelection"] = [](Scene&) {};
        builders["MainMenu"] = [](Scene&) {};
    }
    Velk_LevelSelection* Ls() { return Find<Velk_LevelSelection>(); }
    // Follows the order of LevelButtons, which is by number and not by place in the hierarchy.
    std::vector<bool> Clickable() {
        std::vector<bool> out;
        for (Button* b : Ls()->LevelButtons) out.push_back(b->interactable);
        return out;
    }
    int Clicks() {
        int n = 0;
        for (auto& p : te.engine().GetService<AudioSystem>().plays()) n += p.clip == "click";
        return n;
    }

    std::vector<std::string> names{"1", "2", "3", "4", "5", "6"};
    bool locked = true, loadingPause = false;
    int playable = 6;
    std::shared_ptr<AudioClip> click;
};

// A button is expected to open when its position is below the playable count and, in locked mode,
// also below the saved level.
struct GateCase {
    const char* what;
    bool locked;
    int unlocked;  // SaveData.Level
    int playable;
    std::vector<bool> clickable;
};
class LevelGate : public LevelSelectionTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(LevelGate, ButtonsOpenByProgressAndPlayableLevels) {
    const GateCase& c = GetParam();
    // This writes the file and leaves SaveData::Instance null, so the level can reach the buttons
    // only by being read back from disk.
    SaveProgress(c.unlocked, 0);
    locked = c.locked;
    playable = c.playable;
    ASSERT_TRUE(Load("LevelSelection"));
    te.Step();
    EXPECT_EQ(Clickable(), c.clickable) << c.what;
    // Locked buttons stay visible and wear the lock.
    for (size_t i = 0; i < c.clickable.size(); ++i) {
        GameObject& b = Ls()->LevelButtons[i]->gameObject();
        EXPECT_TRUE(b.activeInHierarchy());
        EXPECT_EQ(b.transform().children()[0]->gameObject().activeSelf(), !c.clickable[i]) << c.what << " level " << i + 1;
    }
}
// With level 5 saved and 4 playable, the smaller number wins and four buttons open. Level 25 of 6
// checks that progress beyond the last button opens all six without running past the list. In
// unlocked mode the saved level 1 doesn't matter, but the limit of 4 still holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelGate,
    ::testing::Values(GateCase{"new game", true, 1, 6, {true, false, false, false, false, false}},
                      GateCase{"level 3 of 6", true, 3, 6, {true, true, true, false, false, false}},
                      GateCase{"level 25 of 6", true, 25, 6, {true, true, true, true, true, true}},
                      GateCase{"level 5 of 4 playable", true, 5, 4, {true, true, true, true, false, false}},
                      GateCase{"unlocked mode, new game", false, 1, 6, {true, true, true, true, true, true}},
                      GateCase{"unlocked mode, 4 playable", false, 1, 4, {true, true, true, true, false, false}}));

TEST_F(LevelSelectionTest, ButtonsAreOrderedByNumberAndPlayTheirPosition) {
    // Sorted as text, "10" would come before "2"; the reversed hierarchy order also shows that a
    // sort took place.
    names = {"10", "2", "1"};
    locked = false;
    ASSERT_TRUE(Load("LevelSelection"));
    te.Step();
    ASSERT_EQ(Ls()->LevelButtons.size(), 3u);
    EXPECT_EQ(Ls()->LevelButtons[0]->gameObject().name, "1");
    EXPECT_EQ(Ls()->LevelButtons[1]->gameObject().name, "2");
    EXPECT_EQ(Ls()->LevelButtons[2]->gameObject().name, "10");
    Tap(&Ls()->LevelButtons[2]->gameObject());
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 3) << "its position + 1, not its name";
    EXPECT_EQ(Clicks(), 1);
    EXPECT_TRUE(Ls()->LoadingScreen->activeSelf());
}

TEST_F(LevelSelectionTest, EqualNumbersKeepTheirHierarchyOrder) {
    // The sorted order must be child 1, child 0, child 2: the two buttons named "2" keep their
    // places relative to each other.
    names = {"2", "1", "2"};
    locked = false;
    ASSERT_TRUE(Load("LevelSelection"));
    te.Step();
    auto* panel = Ls()->LevelsPanel.get();
    auto& kids = panel->transform().children();
    ASSERT_EQ(Ls()->LevelButtons.size(), 3u);
    EXPECT_EQ(&Ls()->LevelButtons[1]->gameObject(), &kids[0]->gameObject());
    EXPECT_EQ(&Ls()->LevelButtons[2]->gameObject(), &kids[2]->gameObject());
}

TEST_F(LevelSelectionTest, AButtonNotNamedByANumberLeavesTheLevelsUnset) {
    // One bad name is enough to leave the whole list empty, although "1" and "3" are valid.
    names = {"1", "Two", "3"};
    ASSERT_TRUE(Load("LevelSelection"));
    te.Step();
    EXPECT_TRUE(Ls()->LevelButtons.empty());
    EXPECT_TRUE(log.Contains("[error] Level button \"Two\" is not named by its level number; the level buttons are not set up"));
}

TEST_F(LevelSelectionTest, StartSetsTheBarToZeroHidesTheLoadingScreenAndMarksInLevel) {
    // Set before the load, as a paused level would leave it; the scene's start has to bring it
    // back to 1.
    Time::timeScale = 0.f;
    ASSERT_TRUE(Load("LevelSelection"));
    te.Step();
    EXPECT_FLOAT_EQ(Ls()->FillBar->fillAmount, 0.f);
    EXPECT_FALSE(Ls()->LoadingScreen->activeSelf());
    EXPECT_TRUE(GameManager::Instance().inLevel);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    // The main menu was never visited here, so this scene has to load the progress itself.
    EXPECT_TRUE(GameManager::Instance().Initialized);
}

TEST_F(LevelSelectionTest, WithoutTheLoadingPauseTheLoadStartsInTheFrameOfTheTap) {
    ASSERT_TRUE(Load("LevelSelection"));
    te.Step();
    Tap(&Ls()->LevelButtons[0]->gameObject());
    // Tap steps one frame, and the old scene must still be active after it: the load has begun but
    // not finished.
    ASSERT_NE(Ls(), nullptr);
    EXPECT_TRUE(Ls()->async != nullptr);
    te.Step(10);
    EXPECT_EQ(SceneName(), "PlayerSelection");
}

TEST_F(LevelSelectionTest, TheLoadingPauseHoldsTheLoadForThreeSeconds) {
    loadingPause = true;
    ASSERT_TRUE(Load("LevelSelection"));
    te.Step();
    Tap(&Ls()->LevelButtons[0]->gameObject());
    te.RunFor(2.9f);
    EXPECT_EQ(SceneName(), "LevelSelection");
    EXPECT_TRUE(Ls()->async == nullptr);
    te.RunFor(0.2f);
    // The order of the two conditions matters. Once PlayerSelection is active, Ls() finds nothing
    // and returns null, so async may be read only while the old scene is still there. Either state
    // is accepted because 3.1 s have passed and the load may or may not be done.
    EXPECT_TRUE(SceneName() == "PlayerSelection" || Ls()->async != nullptr);
    te.Step(10);
    EXPECT_EQ(SceneName(), "PlayerSelection");
}

struct BarCase {
    float progress, fill;
};
class LoadingBar : public LevelSelectionTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(LoadingBar, FollowsTheLoadAndShowsFullFromNinetyPercent) {
    ASSERT_TRUE(Load("LevelSelection"));
    te.Step();
    // A hand-made operation belongs to no real load, so its progress stays where the test puts it
    // while the controller copies it to the bar.
    auto op = std::make_shared<AsyncOperation>();
    op->progress = GetParam().progress;
    Ls()->async = op;
    te.Step();
    EXPECT_FLOAT_EQ(Ls()->FillBar->fillAmount, GetParam().fill);
    EXPECT_FLOAT_EQ(MenuSceneLoad::BarFill(GetParam().progress), GetParam().fill);
}
// The pair 0.89 and 0.9 fixes the edge: 0.89 is shown as it is, while 0.9 already gives a full
// bar.
INSTANTIATE_TEST_SUITE_P(Cases, LoadingBar,
                         ::testing::Values(BarCase{0.f, 0.f}, BarCase{0.45f, 0.45f}, BarCase{0.89f, 0.89f},
                                           BarCase{0.9f, 1.f}, BarCase{1.f, 1.f}));

TEST_F(LevelSelectionTest, TheBackKeyLeavesOnAndroidEvenWhileLoadingAndNotOnDesktop) {
    // The three-second pause keeps the scene in its loading state long enough for the back key to
    // be pressed during it.
    loadingPause = true;
    ASSERT_TRUE(Load("LevelSelection"));
    te.Step();
    te.engine().GetService<DeviceInput>().QueueKey(KeyCode::Escape, true);
    te.Step(3);
    EXPECT_EQ(SceneName(), "LevelSelection") << "desktop: Escape does nothing here";
    // The key is let go before the platform changes; still held, it would count as the Android
    // back key before the level is tapped.
    te.engine().GetService<DeviceInput>().QueueKey(KeyCode::Escape, false);
    te.Step();

    Application::SetPlatform(RuntimePlatform::Android);
    Tap(&Ls()->LevelButtons[0]->gameObject());
    ASSERT_TRUE(Ls()->LoadingScreen->activeSelf());
    te.engine().GetService<DeviceInput>().QueueKey(KeyCode::Escape, true);
    te.Step(2);
    EXPECT_EQ(SceneName(), "MainMenu");
}

TEST_F(LevelSelectionTest, TheBackButtonLoadsThePreviousScene) {
    ASSERT_TRUE(Load("LevelSelection"));
    te.Step();
    Ls()->BackBtn();
    // The scene change is carried out by the next step, not inside BackBtn().
    te.Step();
    EXPECT_EQ(SceneName(), "MainMenu");
}

}  // namespace
