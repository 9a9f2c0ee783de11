// Level 1's tutorial in the game's own scene: each message is confirmed only by doing what it asks,
// through the controls a person uses (the virtual stick and buttons, the on-screen form button),
// and only while it is up; after the last, the tutorial's objective is done.
#include <string>

#include <gtest/gtest.h>

#include "DemoTap.h"
#include "RegisterTypes.h"
#include "TestKit.h"
#include "level/GameTutorial.h"
#include "level/Velk_GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/Time.h"
#include "platform/input/InputLayer.h"
#include "player/Transformation.h"
#include "player/TutorialActions.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

using namespace engine;

namespace {

// Run counts on this same rate of 60 when it turns seconds into frames.
constexpr float kFrame = 1.f / 60.f;
// Object names in the scene, in the order the messages come up; entry n - 1 belongs to message n
// of Do.
const char* const kMessages[] = {"Message Move", "Message Jump", "Message Punch", "Message Transform"};

// Loads the GamePlay scene as level 1 and plays it through input: Do carries out what a message
// asks, Up tells which one is showing, and Run lets the pause between messages pass.
class LevelOneTutorial : public ::testing::Test {
protected:
    // The order matters: types are registered before the scene that uses them is loaded, and the
    // level is chosen after the reset but before the load. The two frames let the scene start
    // before anything is looked up. A constructor cannot use ASSERT, so the tests check the
    // pointers themselves.
    LevelOneTutorial() {
        app::RegisterAllTypes();
        GameManager::ResetForTests();
        Time::timeScale = 1.f;
        t.engine().scenes().SetBuildList(
            {"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
        GameManager::Instance().CurrentLevel = 1;
        EXPECT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
        Step(2);
        tutorial = scene().FindObjectOfType<GameTutorial>();
        forms = Transformation::Find();
    }
    // The time scale, the game manager and the save data are static and would carry over into the
    // next test. The engine member is still alive here, so the stick can be let go.
    ~LevelOneTutorial() override {
        Input().SetAxis("Vertical", 0.f);
        Time::timeScale = 1.f;
        GameManager::ResetForTests();
        SaveData::Instance.reset();
    }
    Scene& scene() { return *t.engine().scenes().activeScene(); }
    InputLayer& Input() { return t.engine().GetService<VirtualInput>(); }
    void Step(int frames = 1) { t.Step(frames, kFrame); }
    // Adding 0.5 rounds to the nearest frame: 2.5 s gives 150.5, cut to 150 frames.
    void Run(float seconds) { Step(int(seconds * 60.f + 0.5f)); }
    // The message up on the screen: its object's name, or "" when the panel is hidden.
    std::string Up() {
        GameObject* panel = scene().Find("TutorialPanel");
        if (!panel || !panel->activeInHierarchy()) return "";
        std::string up;
        for (const char* m : kMessages)
            if (GameObject* g = scene().Find(m); g && g->activeInHierarchy()) up += m;
        // Names are joined, so two messages showing at once give a string that equals neither and
        // the test fails.
        return up;
    }
    // A failed ASSERT leaves only this helper; the test goes on and fails at its next check.
    void Tap(const char* button) {
        GameObject* b = scene().Find(button);
        ASSERT_NE(b, nullptr) << button;
        std::string why;
        ASSERT_TRUE(app::TapButton(*b, &why)) << why;
        Step();
    }
    // One frame with the button down and one with it up, so that a later call counts as a new
    // press.
    void PressOnce(const char* name) {
        Input().Press(name);
        Step();
        Input().Release(name);
        Step();
    }
    // Does what message `n` (from 1) asks.
    void Do(int n) {
        switch (n) {
            case 1:
                Input().SetAxis("Vertical", 1.f);
                // The stick is held for a while because a message about moving is answered by
                // walking, not by a single touch.
                Run(2.5f);
                Input().SetAxis("Vertical", 0.f);
                Step();
                break;
            case 2: PressOnce("Jump"); break;
            case 3: PressOnce("FireBullets"); break;
            case 4:
                Tap("TransformCar");
                // The form changes only after the switch time; 0.3 s is added so that the change
                // is surely over.
                Run(Transformation::kSwitchSeconds + 0.3f);
                break;
        }
    }

    testkit::TestEngine t;
    testkit::LogCapture log;
    GameTutorial* tutorial = nullptr;
    Transformation* forms = nullptr;
};

TEST_F(LevelOneTutorial, EachMessageIsConfirmedByDoingItAndTheLastCompletesTheTutorialsObjective) {
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(forms, nullptr);
    auto* controller = scene().FindObjectOfType<Velk_GameController>();
    ASSERT_NE(controller, nullptr);
    // Two objectives are open at the start; the tutorial takes off one, and the enemies are what
    // remains.
    EXPECT_EQ(GameManager::Instance().Objectives, 2);
    EXPECT_EQ(controller->Game_Elements.InstructionText->text,
              "Do what the messages ask: move, jump, punch and transform");
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(kMessages[n - 1]);
        ASSERT_EQ(Up(), kMessages[n - 1]);
        Do(n);
        // Checked before the pause runs, so an empty result means this message went and the next
        // has not yet come.
        EXPECT_EQ(Up(), "") << "confirmed: the panel goes";
        Run(GameTutorial::kPause + 0.1f);
    }
    EXPECT_EQ(Up(), "");
    EXPECT_EQ(GameManager::Instance().Objectives, 1) << "the tutorial's objective is done";
    EXPECT_EQ(controller->Game_Elements.InstructionText->text, "Destroy the enemy robots");
    EXPECT_NE(forms->currentPlayer.get(), forms->Player.get()) << "the last step left the player transformed";
    // rfind from position 0 matches only at the start of a line, so npos means the line is not an
    // error entry.
    for (const auto& l : log.lines()) EXPECT_EQ(l.rfind("[error]", 0), std::string::npos) << l;
}

TEST_F(LevelOneTutorial, AnActionAnswersOnlyItsOwnMessageAndOnlyWhileItIsUp) {
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(Up(), kMessages[0]);
    // Jumping and punching do not answer "move"; standing still neither.
    PressOnce("Jump");
    PressOnce("FireBullets");
    Run(1.f);
    EXPECT_EQ(Up(), kMessages[0]);
    Do(1);
    ASSERT_EQ(Up(), "");
    // During the pause a jump counts for nothing, and when "jump" comes up it still waits for one.
    PressOnce("Jump");
    Run(GameTutorial::kPause + 0.1f);
    ASSERT_EQ(Up(), kMessages[1]);
    Run(1.f);
    EXPECT_EQ(Up(), kMessages[1]) << "the jump before the message does not answer it";
    // Holding the fire button from before "punch" comes up is no punch either.
    Do(2);
    // The button goes down during the pause and stays down, so no new press happens while the
    // message is up.
    Input().Press("FireBullets");
    Run(GameTutorial::kPause + 0.1f);
    ASSERT_EQ(Up(), kMessages[2]);
    Run(0.5f);
    EXPECT_EQ(Up(), kMessages[2]);
    Input().Release("FireBullets");
    // A frame with the button up is needed for the following press to be seen as new.
    Step();
    PressOnce("FireBullets");
    EXPECT_EQ(Up(), "");
    Run(GameTutorial::kPause + 0.1f);
    ASSERT_EQ(Up(), kMessages[3]);
    // Walking is no transformation.
    Do(1);
    EXPECT_EQ(Up(), kMessages[3]);
    EXPECT_EQ(GameManager::Instance().Objectives, 2) << "nothing reported before the last message is answered";
}

TEST_F(LevelOneTutorial, TheDinoAnswersTheTransformMessageAsTheCarDoes) {
    ASSERT_NE(tutorial, nullptr);
    for (int n = 1; n <= 3; ++n) {
        Do(n);
        Run(GameTutorial::kPause + 0.1f);
    }
    ASSERT_EQ(Up(), kMessages[3]);
    Tap("TransformDino");
    // Only one frame has passed since the tap, so the message must wait for the finished change
    // and not for the button.
    EXPECT_EQ(Up(), kMessages[3]) << "the change is not done until the form is there";
    Run(Transformation::kSwitchSeconds + 0.3f);
    EXPECT_EQ(forms->currentPlayer.get(), forms->Dino.get());
    EXPECT_EQ(Up(), "");
    Run(GameTutorial::kPause + 0.1f);
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
}

// Does its own setting up and cleaning up because the fixture always loads level 1.
TEST(TutorialInOtherLevels, GoesWithLevelOnesRootAndItsMessagesStayHidden) {
    app::RegisterAllTypes();
    GameManager::ResetForTests();
    testkit::TestEngine t;
    t.engine().scenes().SetBuildList({"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
    GameManager::Instance().CurrentLevel = 2;
    ASSERT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
    t.Step(10, kFrame);
    Scene& s = *t.engine().scenes().activeScene();
    EXPECT_EQ(s.FindObjectOfType<GameTutorial>(), nullptr);
    EXPECT_EQ(s.FindObjectOfType<TutorialActions>(), nullptr);
    std::string error;
    GameObject* panel = FindObjectByPath("Canvas/TutorialPanel", error);
    // The panel is still in the scene although the tutorial's components are gone, so it has to be
    // hidden in its own right.
    ASSERT_NE(panel, nullptr) << error;
    EXPECT_FALSE(panel->activeInHierarchy());
    GameManager::ResetForTests();
    SaveData::Instance.reset();
}

}  // namespace
