// The tutorial: one message at a time, each confirmed by its number, the next one 3 seconds of game
// time later, and one objective reported after the last.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "level/GameTutorial.h"
#include "level/VelkDemo.h"
#include "platform/core/Time.h"
#include "session/GameManager.h"
#include "session/LevelControllerBase.h"

using namespace engine;

namespace {

// Takes the place of the level controller and counts the reports that reach it. It ignores the
// argument and decides nothing, so a test sees the reporting side alone.
class CountingController : public LevelControllerBase {
public:
    int checks = 0;
    void OnLevelCheck(int) override { ++checks; }
};

// A scene with a message panel, three messages and a tutorial that refers to them. The panel and
// messages start hidden, so whatever is up later was shown by the tutorial. The constructor also
// runs the first frame, which means that a test begins with message 1 already waiting.
struct Tutorial : ::testing::Test {
    Tutorial() {
        GameManager::ResetForTests();
        auto& s = t.scene();
        auto* owner = s.CreateObject("GameController");
        owner->SetTag("GameController");
        controller = owner->AddComponent<CountingController>();
        panel = s.CreateObject("MsgPanel");
        panel->SetActive(false);
        for (int i = 1; i <= 3; ++i) {
            // Messages are children of the panel, and their names start at 1 like the numbers
            // passed to ShowInstruction, while the vector starts at 0.
            messages.push_back(s.CreateObject("Message " + std::to_string(i), &panel->transform()));
            messages.back()->SetActive(false);
        }
        tutorial = s.CreateObject("Tutorial")->AddComponent<GameTutorial>();
        tutorial->MsgPanel = panel;
        for (auto* m : messages) tutorial->Instruction.push_back(m);
        t.Step(1, kFrame);
    }
    ~Tutorial() override { GameManager::ResetForTests(); }

    // Which messages are up, as "1", "2", "3" or "" (panel hidden).
    std::string Up() const {
        // The panel is tested first because a child's activeSelf does not tell whether its parent
        // is hidden. Two messages up at once would give "12", so comparing with a single number
        // also proves that nothing else is showing.
        if (!panel->activeSelf()) return "";
        std::string up;
        for (size_t i = 0; i < messages.size(); ++i)
            if (messages[i]->activeSelf()) up += std::to_string(i + 1);
        return up;
    }
    // Rounds to the nearest whole frame: 3 seconds become 12 frames and 3 - kFrame becomes 11.
    // Without the added half, a quotient just under a whole number would lose a frame.
    void Run(float seconds) { t.Step(int(seconds / kFrame + 0.5f), kFrame); }

    // A quarter is exact in binary, so adding up frames gives 3 seconds without rounding error and
    // the tests can check the very frame on which a message appears.
    static constexpr float kFrame = 0.25f;
    testkit::TestEngine t;
    CountingController* controller;
    GameObject* panel;
    std::vector<GameObject*> messages;
    GameTutorial* tutorial;
};

// Walks the whole sequence. After a confirmation the panel is empty for 11 frames and the next
// message comes with the 12th.
TEST_F(Tutorial, ShowsTheMessagesInOrderAndReportsOneObjectiveAfterTheLast) {
    EXPECT_EQ(Up(), "1");
    EXPECT_TRUE(tutorial->waiting());

    tutorial->ShowInstruction(1);
    EXPECT_EQ(Up(), "");
    Run(3.f - kFrame);
    EXPECT_EQ(Up(), "");
    Run(kFrame);
    EXPECT_EQ(Up(), "2");

    tutorial->ShowInstruction(3);  // not the message that is up
    EXPECT_EQ(Up(), "2");
    tutorial->ShowInstruction(2);
    Run(3.f);
    EXPECT_EQ(Up(), "3");
    EXPECT_EQ(controller->checks, 0);

    tutorial->ShowInstruction(3);
    EXPECT_EQ(Up(), "");
    // The last confirmation is followed by the same pause, and the single report must have arrived
    // by its end. Confirming once more may not start another pause or a second report.
    Run(3.f);
    EXPECT_EQ(controller->checks, 1);
    EXPECT_EQ(Up(), "");
    tutorial->ShowInstruction(3);  // confirming the last message again
    Run(10.f);
    EXPECT_EQ(controller->checks, 1);
}

// The wrong and repeated confirmations come 1 second into the pause. Message 2 is still due at 1 +
// 2 = 3 seconds, so they neither restart the pause nor get stored and confirm message 2 as soon as
// it appears.
TEST_F(Tutorial, AConfirmationDuringThePauseIsIgnored) {
    tutorial->ShowInstruction(1);
    Run(1.f);
    tutorial->ShowInstruction(2);  // message 2 is not up yet
    tutorial->ShowInstruction(1);  // message 1 is already confirmed
    Run(2.f);
    EXPECT_EQ(Up(), "2");
    EXPECT_TRUE(tutorial->waiting());
    EXPECT_EQ(tutorial->expected(), 2);
}

// The pause runs on game time, so with a time scale of 0 it would never end; the confirmation has
// to set the scale back to 1 for message 2 to arrive.
TEST_F(Tutorial, AConfirmationUnfreezesTheGame) {
    Time::timeScale = 0.f;
    tutorial->ShowInstruction(1);
    EXPECT_EQ(Time::timeScale, 1.f);
    Run(3.f);
    EXPECT_EQ(Up(), "2");
}

TEST(LevelHooks, ForwardEachReportToTheSession) {
    GameManager::ResetForTests();
    testkit::TestEngine t;
    testkit::LogCapture log;
    auto* owner = t.scene().CreateObject("GameController");
    owner->SetTag("GameController");
    auto* controller = owner->AddComponent<CountingController>();
    auto* demo = t.scene().CreateObject("Hooks")->AddComponent<VelkDemo>();
    // Starts at 2 so that one completed task leaves 1, a count that can't be mistaken for a
    // finished level.
    GameManager::Instance().Objectives = 2;
    demo->TaskComplete();
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    demo->PauseTimer();
    EXPECT_TRUE(controller->TimerPaused);
    demo->ResumeTimer();
    EXPECT_FALSE(controller->TimerPaused);
    demo->GameLoose(2);
    // The second loss is only logged as a warning. It does not reach the controller, so checks
    // ends at 1 + 1 = 2 and not 3.
    demo->GameLoose(2);
    EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
    EXPECT_EQ(controller->checks, 2) << "one objective, one loss";
    EXPECT_EQ(log.Count("[warning] Game loose being called multiple times !"), 1);
    GameManager::ResetForTests();
}

}  // namespace
