// What the level controller does when the gameplay scene starts: session reset, first load, the
// chosen level kept and the others removed, the definition checked, items placed, first objective.
#include <filesystem>

#include "GameplaySceneKit.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

using namespace engine;
using levelkit::LevelTest;

namespace {

using StartUp = LevelTest;

// The session, the time scale and the audio pause are spoiled before Play, so the expectations
// can't be met by values that were simply never touched.
TEST_F(StartUp, ResetsTheSessionUnfreezesTheGameAndPacesTheFrames) {
    auto& gm = Session();
    gm.GameStatus = "Loose";
    gm.coinsCount = 4;
    gm.currentScore = 900;
    gm.SeesionOver = true;
    Time::timeScale = 0.f;
    AudioListener::pause = true;
    Play(1);

    EXPECT_FALSE(gm.GameStatus.has_value());
    EXPECT_EQ(gm.coinsCount, 0);
    EXPECT_EQ(gm.currentScore, 0);
    EXPECT_FALSE(gm.SeesionOver);
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_EQ(Application::targetFrameRate(), 300);
    EXPECT_EQ(Application::vSyncCount(), 0);
    EXPECT_EQ(Application::sleepTimeout(), SleepTimeout::NeverSleep);
}

TEST_F(StartUp, TheMenuMusicLeftOverFromTheMenusIsDestroyed) {
    options.menuMusic = true;
    Play(1);
    EXPECT_FALSE(g.menuMusic[0]) << "destroyed at the end of the first frame";
}

TEST_F(StartUp, WithoutMenuMusicStartUpGoesOnNormally) {
    Play(1);
    EXPECT_EQ(g.instruction->text, "Objective 1.1");
    EXPECT_EQ(Session().Objectives, 1);
    // rfind with position 0 looks at the start of the line only, so npos means the line does not
    // begin with "[error]".
    for (auto& l : log.lines()) EXPECT_EQ(l.rfind("[error]", 0), std::string::npos) << l;
}

TEST_F(StartUp, TheSoundEffectSourceIsMadeUnderTheSfxController) {
    Play(1);
    GameObject* fx = nullptr;
    // Only direct children of the controller are searched, so a source created deeper in the
    // hierarchy or elsewhere in the scene leaves fx null and the test stops at the assertion.
    for (Transform* child : g.sfxController->transform().children())
        if (child->gameObject().name == "FX_AudioSource") fx = &child->gameObject();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform().position(), Vector3(4, 5, 6));
    auto* src = fx->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->priority, 128);
}

// Level numbers start at 1 and the roots at index 0, so level 3 owns roots[2]. The handles of
// destroyed roots test false, which is how the other five are checked without touching them.
TEST_F(StartUp, LevelThreeKeepsItsRootAndDestroysTheOtherFive) {
    Play(3);
    for (int i = 0; i < 6; ++i) {
        if (i == 2) {
            ASSERT_TRUE(g.roots[2]);
            EXPECT_TRUE(g.roots[2]->activeInHierarchy());
        } else {
            EXPECT_FALSE(g.roots[size_t(i)]) << "root of level " << i + 1 << " still exists";
        }
    }
    EXPECT_EQ(g.controller->playingLevel(), 3);
}

// levels[1] and markers[1] belong to level 2. With three objectives, just the first marker may be
// up; finishCount is 1 while the first objective is current, and ObjectivesLeft still counts that
// one.
TEST_F(StartUp, PanelsAreHiddenAndTheFirstObjectiveIsCurrent) {
    options.levels[1].objectives = 3;
    Play(2);
    for (GameObject* panel : {g.levelComplete, g.finalComplete, g.levelFailed, g.gameExit, g.loadingScreen,
                              g.pauseMenu, g.helpScreen})
        EXPECT_FALSE(panel->activeSelf()) << panel->name;
    EXPECT_TRUE(g.markers[1][0]->activeSelf());
    EXPECT_FALSE(g.markers[1][1]->activeSelf());
    EXPECT_FALSE(g.markers[1][2]->activeSelf());
    EXPECT_EQ(g.instruction->text, "Objective 2.1");
    EXPECT_EQ(g.controller->finishCount(), 1);
    EXPECT_EQ(Session().Objectives, 3);
    EXPECT_EQ(g.controller->ObjectivesLeft, 3);
}

// Two reports are traced: ObjectivesLeft goes from 2 to 1 to 0, and finishCount from 1 to 2 when
// the second objective becomes current.
TEST_F(StartUp, ObjectivesAdvanceOneReportAtATimeAndTheLastReportHidesTheLastMarker) {
    // Two objectives, the first without a marker: only its instruction shows at first.
    options.levels[1].objectives = 2;
    // Clearing the finish point leaves the first objective with nothing to show or hide, so the
    // first report has to cope with an empty marker before it brings up the second one.
    options.tweak = [](Velk_GameController& c) { c.Levels[1].Objectives[0].FinishPoint.reset(); };
    Play(2);
    GameObject* second = g.markers[1][1];
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(g.instruction->text, "Objective 2.1");

    g.demo->TaskComplete();
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(g.instruction->text, "Objective 2.2");
    EXPECT_EQ(g.controller->finishCount(), 2);
    EXPECT_EQ(g.controller->ObjectivesLeft, 1);

    // No objective follows, so the report has a marker to hide but no new instruction to write.
    g.demo->TaskComplete();
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(g.instruction->text, "Objective 2.2") << "the label keeps the last instruction";
    EXPECT_EQ(g.controller->ObjectivesLeft, 0);
}

TEST_F(StartUp, ItemsTakeTheWorldPoseOfTheirSpawnPoints) {
    options.levels[0].items = 2;
    Play(1);
    for (size_t i = 0; i < 2; ++i) {
        Transform& item = g.items[0][i]->transform();
        Transform& point = g.spawnPoints[0][i]->transform();
        EXPECT_EQ(item.position(), point.position());
        // A quaternion and its negative describe the same rotation, so the absolute value of the
        // dot product is compared with 1; the tolerance allows for rounding.
        EXPECT_NEAR(std::abs(glm::dot(item.rotation(), point.rotation())), 1.f, 1e-6f);
    }
}

// 2 minutes and 5 seconds give 2 * 60 + 5 = 125. A running countdown would have brought it to
// about 120 after the five seconds, and would have replaced the "--:--" in the label.
TEST_F(StartUp, ALevelThatIsNotTimeBasedHidesTheTimerButKeepsItsTime) {
    options.levels[0].minutes = 2;
    options.levels[0].seconds = 5;
    Play(1);
    EXPECT_FALSE(g.timer->activeSelf());
    EXPECT_EQ(g.controller->LevelTime, 125.f);
    Run(5.f);
    EXPECT_EQ(g.controller->LevelTime, 125.f) << "no countdown runs";
    EXPECT_EQ(g.timerTxt->text, "--:--");
}

// The definition checks only log; start-up goes on after each.
struct DefinitionCase {
    // Names the case in failure output and, with the punctuation replaced, in the test's name, so
    // it must stay unique among the cases.
    const char* what;
    // Counted from 1; the test subtracts 1 to reach the level's spec and root.
    int level;
    // Changes the spec of the chosen level before the scene is played; the other levels keep the
    // kit's defaults.
    std::function<void(levelkit::LevelSpec&)> edit;
    // The warnings and errors expected, in the order they are logged; empty when the definition
    // should raise none.
    std::vector<std::string> lines;
};
// gtest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const DefinitionCase& c, std::ostream* os) { *os << c.what; }

class DefinitionChecks : public LevelTest, public ::testing::WithParamInterface<DefinitionCase> {};

// Info lines are dropped and the rest is compared as a whole list, so an extra, repeated or
// reordered message fails too. The later checks show that a reported problem stops neither the
// objective count nor the level's root.
TEST_P(DefinitionChecks, LogExactlyTheseLinesAndStartTheLevel) {
    const DefinitionCase& c = GetParam();
    c.edit(options.levels[size_t(c.level - 1)]);
    Play(c.level);
    std::vector<std::string> problems;
    for (auto& l : log.lines())
        if (l.rfind("[warning]", 0) == 0 || l.rfind("[error]", 0) == 0) problems.push_back(l);
    EXPECT_EQ(problems, c.lines);
    EXPECT_EQ(Session().Objectives, int(options.levels[size_t(c.level - 1)].objectives));
    ASSERT_TRUE(g.roots[size_t(c.level - 1)]);
    EXPECT_TRUE(g.roots[size_t(c.level - 1)]->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Level, DefinitionChecks,
    ::testing::Values(
        DefinitionCase{"sound", 1, [](levelkit::LevelSpec&) {}, {}},
        DefinitionCase{"no objectives", 1, [](levelkit::LevelSpec& s) { s.objectives = 0; },
                       {"[error] No Objectives have been defined in the inspector !"}},
        DefinitionCase{"rewards without bands", 1, [](levelkit::LevelSpec& s) { s.giveReward = true; },
                       {"[error] No Rewards have been defined in the inspector !"}},
        DefinitionCase{"second instruction of level 2 empty", 2,
                       [](levelkit::LevelSpec& s) {
                           // Three objectives with only the middle instruction empty: the index in
                           // the vector is 1, while the message counts from 1 and says
                           // "Objective->2".
                           s.objectives = 3;
                           s.instructions = {"Go", "", "Fight"};
                       },
                       {"[warning] Please write insctruction for Level->2 Objective->2 in the inspector !"}},
        DefinitionCase{"every check at once", 4,
                       [](levelkit::LevelSpec& s) {
                           // Both instruction warnings are expected before the reward error, so
                           // this case also fixes the order of the checks.
                           s.objectives = 2;
                           s.instructions = {"", ""};
                           s.giveReward = true;
                       },
                       {"[warning] Please write insctruction for Level->4 Objective->1 in the inspector !",
                        "[warning] Please write insctruction for Level->4 Objective->2 in the inspector !",
                        "[error] No Rewards have been defined in the inspector !"}}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in a parameter name: "no objectives"
        // becomes "no_objectives". The cast is needed because std::isalnum is undefined for
        // negative char values.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// With no objective to count down, the first report decides the level at once. Its message has the
// same text as the start-up check but is a warning, so the prefix tells it from the error logged
// at start.
TEST_F(StartUp, ALevelWithoutObjectivesCompletesOnTheFirstReport) {
    options.levels[0].objectives = 0;
    Play(1);
    EXPECT_EQ(g.controller->finishCount(), 0);
    g.demo->TaskComplete();
    EXPECT_TRUE(log.Contains("[warning] No Objectives have been defined in the inspector !"));
    EXPECT_TRUE(g.controller->decided());
    // The completion panel comes up only after winDelay; the extra quarter second carries the run
    // past that moment.
    Run(options.winDelay + 0.25f);
    EXPECT_TRUE(g.levelComplete->activeSelf());
}

// Enters the gameplay scene as if no menu had run: the session and progress are cleared again and
// Play is bypassed, so that nothing chooses a level. Start-up then has to create the saved game
// itself and fall back to level 1 and player 1.
TEST_F(StartUp, StartedDirectlyItLoadsTheProgressAndPlaysLevelOneWithRobotOne) {
    GameManager::ResetForTests();
    SaveData::Instance.reset();
    ASSERT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
    t.Step(1, levelkit::kFrame);
    const std::string path = t.dataDir() + "/SavedGame.json";
    EXPECT_TRUE(log.Contains("[info] New Game Creation Successful --> " + path));
    EXPECT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(SaveData::Instance);
    EXPECT_TRUE(Session().Initialized);
    EXPECT_EQ(g.controller->playingLevel(), 1);
    EXPECT_EQ(Session().CurrentPlayer, 1);
    EXPECT_TRUE(g.roots[0]);
    EXPECT_FALSE(g.roots[1]);
}

// Level 9 matches none of the six definitions, so no root is kept and the objective count is 0. A
// report then completes the level just as it does for a level without objectives, which lets the
// run end at the completion panel.
TEST_F(StartUp, ALevelNumberWithoutADefinitionIsLoggedAndNothingCrashes) {
    Play(9);
    EXPECT_TRUE(log.Contains("[error] Level 9 has no entry in Levels (6 defined)"));
    for (auto& root : g.roots) EXPECT_FALSE(root);
    EXPECT_EQ(Session().Objectives, 0);
    g.demo->TaskComplete();
    Run(options.winDelay + 2.f);
    EXPECT_TRUE(g.levelComplete->activeSelf());
}

// LoadNow builds the scene, but the controller starts only in the first frame, so both reports
// arrive too early. Each logs the same warning, hence the count of 2. Had either counted, the
// objective would be used up or the status set; instead the first step starts level 2 with its one
// objective open.
TEST_F(StartUp, AReportBeforeStartUpIsIgnoredAndTheLevelStartsNormally) {
    Session().CurrentLevel = 2;
    ASSERT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
    g.demo->TaskComplete();
    g.demo->GameLoose(0);
    EXPECT_EQ(log.Count("[warning] Level report before the level controller started: ignored"), 2);
    t.Step(1, levelkit::kFrame);
    EXPECT_FALSE(g.controller->decided());
    EXPECT_FALSE(Session().GameStatus.has_value());
    EXPECT_EQ(Session().Objectives, 1);
    EXPECT_EQ(g.instruction->text, "Objective 2.1");
    EXPECT_EQ(PlaysOf(g.looseClip), 0);
}

}  // namespace
