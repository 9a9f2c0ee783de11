// How a decided level ends: the completion and loss paths, the coins paid, the level unlocked,
// the reward bands, the panels, the freeze under the panel, and a decision that stands.
#include <fstream>

#include <nlohmann/json.hpp>

#include "GameplaySceneKit.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

using namespace engine;
using levelkit::LevelTest;

namespace {

// Yields a null value when the file does not exist, so a caller can index it by key and compare
// with null without checking first: a non-const null json turns into an object on the first
// lookup. A file that exists but does not parse throws instead.
nlohmann::json SavedFile(const std::string& dataDir) {
    std::ifstream in(dataDir + "/SavedGame.json");
    return in ? nlohmann::json::parse(in) : nlohmann::json();
}

// ------------------------------------------------------------------ completion payouts

struct PayoutCase {
    // Becomes the suffix of the test's name through the lambda at the end of the instantiation, so
    // it has to be unique in the table and made of letters and digits, which is what GoogleTest
    // accepts there.
    const char* name;
    int level;
    int unlocked;      // SaveData.Level before
    bool paidBefore;   // LevelReward entry of the level before
    int coinsPicked;   // GameManager.coinsCount
    const char *rewardtxt, *bonusRewrd, *totalRewrd;
    int gain;          // coin balance growth
    int unlockedAfter;
    bool finalPanel;
};
// GoogleTest finds this overload by argument type and prints the case's name in its output;
// without it the struct would be dumped as raw bytes.
void PrintTo(const PayoutCase& c, std::ostream* os) { *os << c.name; }

// LevelTest brings the scene and the session, WithParamInterface adds GetParam(); the two are
// joined by inheritance because LevelTest is already a plain ::testing::Test fixture.
class Payout : public LevelTest, public ::testing::WithParamInterface<PayoutCase> {};

// Walks one win through its three moments: the decision inside TaskComplete, the payout and panel
// after winDelay, and the freeze 1.25 s later. Balances are checked at the first two, so paying
// too early fails as surely as paying the wrong sum.
TEST_P(Payout, PaysShowsUnlocksAndFreezes) {
    const PayoutCase& c = GetParam();
    Save().Coins = 100;
    Save().Level = c.unlocked;
    // Levels count from 1 and the reward list from 0, so level 2 uses entry 1.
    Save().LevelReward[size_t(c.level - 1)] = c.paidBefore;
    Play(c.level);
    Session().coinsCount = c.coinsPicked;
    // Levels have one objective by default, so this single report decides the level within the
    // call, before another frame runs.
    g.demo->TaskComplete();

    // Decided at once: music off, the completion sound, the level unlocked, nothing paid yet.
    EXPECT_TRUE(g.controller->decided());
    for (auto& m : g.music) EXPECT_FALSE(m->activeSelf());
    EXPECT_EQ(PlaysOf(g.winClip), 1);
    EXPECT_EQ(PlaysOf(g.looseClip), 0);
    EXPECT_EQ(Save().Level, c.unlockedAfter);
    EXPECT_EQ(Save().Coins, 100);
    // A case that unlocks nothing, such as level 2 with level 5 already open, expects null here:
    // no progress has been written yet. Level 2 with level 2 open expects 3 in the file straight
    // away.
    EXPECT_EQ(SavedFile(t.dataDir())["Level"], c.unlockedAfter == c.unlocked ? nlohmann::json() : nlohmann::json(c.unlockedAfter))
        << "saved at once only when a level was unlocked";

    // Stops one frame short of the delay: with 2 s and frames of 0.25 s that is seven frames, and
    // the eighth, run below, must bring up the panel. The frame length is exact in binary, so no
    // rounding can shift the boundary.
    Run(options.winDelay - levelkit::kFrame);
    EXPECT_FALSE(g.levelComplete->activeSelf());
    EXPECT_FALSE(g.finalComplete->activeSelf());
    Run(levelkit::kFrame);

    EXPECT_EQ(Save().Coins, 100 + c.gain);
    EXPECT_EQ(g.rewardtxt->text, c.rewardtxt);
    EXPECT_EQ(g.bonusRewrd->text, c.bonusRewrd);
    EXPECT_EQ(g.totalRewrd->text, c.totalRewrd);
    EXPECT_EQ(g.finalComplete->activeSelf(), c.finalPanel);
    EXPECT_EQ(g.levelComplete->activeSelf(), !c.finalPanel);
    EXPECT_EQ(g.canvasBG->activeSelf(), !c.finalPanel);
    EXPECT_EQ(g.stars->activeSelf(), !c.finalPanel);
    for (auto& ctl : g.controls) EXPECT_EQ(ctl->activeSelf(), c.finalPanel) << "controls hide under the panel";
    // The entry turns true on a normal completion and keeps its old value on the final one: level
    // 6 won for the first time still reads false afterwards.
    EXPECT_EQ(Save().LevelReward[size_t(c.level - 1)], c.paidBefore || !c.finalPanel);
    EXPECT_FALSE(g.levelFailed->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.f) << "the panel holds 1.25 s of real time before the freeze";

    Run(1.25f);
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_TRUE(AudioListener::pause);
    auto file = SavedFile(t.dataDir());
    EXPECT_EQ(file["Coins"], 100 + c.gain);
    EXPECT_EQ(file["Level"], c.unlockedAfter);
    EXPECT_EQ(file["LevelReward"][size_t(c.level - 1)], c.paidBefore || !c.finalPanel);
}

// Each picked coin is worth 50, so 3 coins on a first win of level 2 give 1000 + 150 = 1150, and
// on a repeat just the 150. Level 6 pays a flat 500 whether 3 or 2 coins were picked and writes no
// amounts to the labels. Its first win raises the unlocked level to 7, one past the last level;
// winning again leaves it at 7.
INSTANTIATE_TEST_SUITE_P(
    Completion, Payout,
    ::testing::Values(
        PayoutCase{"FirstTimeLevel2With3Coins", 2, 2, false, 3, "1000", "150", "1150", 1150, 3, false},
        PayoutCase{"SecondTimeLevel2With3Coins", 2, 5, true, 3, "authored", "150", "150", 150, 5, false},
        PayoutCase{"FirstTimeReplayOfALowerLevel", 2, 4, false, 0, "1000", "0", "1000", 1000, 4, false},
        PayoutCase{"LastPlayableLevelFirstTime", 6, 6, false, 3, "authored", "authored", "authored", 500, 7, true},
        PayoutCase{"LastPlayableLevelAgain", 6, 7, true, 2, "authored", "authored", "authored", 500, 7, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Level 2 needs entry 1 of a list that holds just entry 0. The payout has to grow the list to two
// entries before marking the level as paid, and the win still earns its full 1000.
TEST_F(LevelTest, ASaveFileWithAShortBonusListIsPaidAndExtendedInsteadOfOverrun) {
    Save().LevelReward.assign(1, false);
    Play(2);
    g.demo->TaskComplete();
    Run(options.winDelay);
    EXPECT_EQ(Save().Coins, 1000);
    ASSERT_EQ(Save().LevelReward.size(), 2u);
    EXPECT_TRUE(Save().LevelReward[1]);
}

// ------------------------------------------------------------------ reward bands

struct BandCase {
    const char* name;
    // Seconds left on the clock. The cases with a total of 1:40 have 100 s, so there the number is
    // also the percentage left.
    float timeLeft;
    int minutes, seconds;
    std::vector<std::array<int, 2>> bands;  // MinTime, MaxTime; band i pays (Coins 100 + i, Other i)
    std::vector<std::string> lines;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class Bands : public LevelTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(Bands, MatchOnTheWholePercentOfTimeLeftAndOnlyReport) {
    const BandCase& c = GetParam();
    // Entry 1 is level 2, the level played below. The options have to be filled in before Play,
    // which builds the scene from them.
    auto& spec = options.levels[1];
    spec.minutes = c.minutes;
    spec.seconds = c.seconds;
    spec.giveReward = true;
    for (size_t i = 0; i < c.bands.size(); ++i) {
        Reward_Data band;
        band.MinTime = c.bands[i][0];
        band.MaxTime = c.bands[i][1];
        band.RewardInfo = {Reward_Info{RewardTypes::Coins, 100 + int(i)}, Reward_Info{RewardTypes::Other, int(i)}};
        spec.bands.push_back(band);
    }
    Play(2);
    // Set after Play so that the start-up frame cannot alter it, and followed by the report with
    // no frame between, so the bands see exactly this value.
    g.controller->LevelTime = c.timeLeft;
    log.Clear();
    g.demo->TaskComplete();
    // Searching for "eward" catches both "Reward" and "rewards". Comparing the whole list also
    // checks the order of the lines and that no band reports twice.
    std::vector<std::string> rewards;
    for (auto& l : log.lines())
        if (l.find("eward") != std::string::npos) rewards.push_back(l);
    EXPECT_EQ(rewards, c.lines);
    Run(options.winDelay);
    EXPECT_EQ(Save().Coins, 1000) << "bands credit nothing";
}

// Both bounds are inclusive and the percentage is cut, not rounded: 49.9 of 100 s becomes 49 and
// misses a band starting at 50. At 45 per cent the bands 0-100 and 30-45 both report, while 46-60
// stays silent. A total of 0:00 counts as 0 per cent, so there is no division by zero.
INSTANTIATE_TEST_SUITE_P(
    Completion, Bands,
    ::testing::Values(
        BandCase{"FiftyPercentMatchesTheLowerBound", 50.f, 1, 40, {{50, 100}},
                 {"[info] Reward # 0-> 100 Coins", "[info] Reward # 1-> 0 Other"}},
        BandCase{"FortyNinePointNineCutsToFortyNine", 49.9f, 1, 40, {{50, 100}}, {}},
        BandCase{"NoTimeUsedMatchesTheUpperBound", 100.f, 1, 40, {{50, 100}},
                 {"[info] Reward # 0-> 100 Coins", "[info] Reward # 1-> 0 Other"}},
        BandCase{"OverlappingBandsAllApply", 45.f, 1, 40, {{0, 100}, {30, 45}, {46, 60}},
                 {"[info] Reward # 0-> 100 Coins", "[info] Reward # 1-> 0 Other", "[info] Reward # 0-> 101 Coins",
                  "[info] Reward # 1-> 1 Other"}},
        BandCase{"NoTotalTimeCountsAsZeroPercent", 0.f, 0, 0, {{0, 0}, {1, 100}},
                 {"[info] Reward # 0-> 100 Coins", "[info] Reward # 1-> 0 Other"}},
        BandCase{"NoBandsAtAll", 50.f, 1, 40, {}, {"[error] No rewards have been defined in the inspector !"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ losses

struct LossCase {
    const char* name;
    bool reasonBased;
    int reason;
    bool reasonShown;
    std::vector<std::string> errors;
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class Loss : public LevelTest, public ::testing::WithParamInterface<LossCase> {};

// A bad reason index costs the player nothing but the explanation: the error is logged, the reason
// object stays hidden, and the failure panel, the freeze and the save follow as for a valid one.
TEST_P(Loss, ShowsTheFailurePanelAfterItsDelayAndFreezesWithoutPaying) {
    const LossCase& c = GetParam();
    options.reasonBased = c.reasonBased;
    Save().Coins = 40;
    Save().Level = 3;
    Play(3);
    Session().coinsCount = 5;
    g.demo->GameLoose(c.reason);

    EXPECT_EQ(Session().GameStatus, "Loose");
    for (auto& m : g.music) EXPECT_FALSE(m->activeSelf());
    EXPECT_EQ(PlaysOf(g.looseClip), 1);
    EXPECT_EQ(PlaysOf(g.winClip), 0);
    EXPECT_EQ(g.reasonObject->activeSelf(), c.reasonShown);
    EXPECT_EQ(g.gameOverText->text, c.reasonShown ? "You were destroyed" : "");
    EXPECT_EQ(g.gameOverLogo->sprite, c.reasonShown ? g.reasonIcon : nullptr);
    std::vector<std::string> errors;
    for (auto& l : log.lines())
        if (l.rfind("[error]", 0) == 0) errors.push_back(l);
    // The log is not cleared after Play, so an error logged while the scene starts would fail this
    // comparison too.
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(Session().currentScore, 0);

    Run(options.looseDelay - levelkit::kFrame);
    EXPECT_FALSE(g.levelFailed->activeSelf());
    Run(levelkit::kFrame);
    EXPECT_TRUE(g.levelFailed->activeSelf());
    EXPECT_FALSE(g.levelComplete->activeSelf());
    Run(1.25f);
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_TRUE(AudioListener::pause);
    EXPECT_EQ(Save().Coins, 40);
    EXPECT_EQ(Save().Level, 3);
    EXPECT_EQ(SavedFile(t.dataDir())["Coins"], 40) << "the freeze saves the progress";
}

// The default options hold a single reason, so index 0 is the one valid choice; 3 and -1 lie
// beyond either end. With reasons switched off, index 0 shows nothing and logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Outcome, Loss,
    ::testing::Values(LossCase{"ReasonZeroShown", true, 0, true, {}},
                      LossCase{"MissingReasonLogged", true, 3, false,
                               {"[error] Game over reason for index 3 does not exist !"}},
                      LossCase{"NegativeReasonLogged", true, -1, false,
                               {"[error] Game over reason for index -1 does not exist !"}},
                      LossCase{"ReasonsNotShownOnThisScreen", false, 0, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelTest, AfterAnOutcomeTheGameStaysFrozenUntilAButtonLoadsAScene) {
    Play(2);
    g.demo->TaskComplete();
    Run(options.winDelay + 1.25f);
    ASSERT_EQ(Time::timeScale, 0.f);
    const double frozenAt = Time::time;
    // Run counts real seconds, so these frames do pass although the scaled clock stands still;
    // that is why the time can be compared for exact equality.
    Run(30.f);
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_EQ(Time::time, frozenAt);
    EXPECT_EQ(ActiveScene(), "GamePlay");
    g.controller->MainMenu();
    // The button's scene change is checked after one more frame, which also shows that loading
    // works while time is frozen.
    t.Step(1, levelkit::kFrame);
    EXPECT_EQ(ActiveScene(), "MainMenu");
}

// ------------------------------------------------------------------ a decided level stays decided

enum class Report { Task, Loss };
struct Step {
    Report report;
    float after;  // seconds run after the report
};
struct DecidedCase {
    const char* name;
    int objectives;
    std::vector<Step> steps;
    bool won;  // the first decision, which must stand
};
void PrintTo(const DecidedCase& c, std::ostream* os) { *os << c.name; }

class Decided : public LevelTest, public ::testing::WithParamInterface<DecidedCase> {};

// Plays the reports in order with their pauses, then checks that panels, sounds, coins and
// unlocked level all match the first decision alone.
TEST_P(Decided, ALaterReportChangesNothing) {
    const DecidedCase& c = GetParam();
    options.levels[1].objectives = c.objectives;
    Save().Level = 2;
    Play(2);
    Session().coinsCount = 2;
    for (const Step& s : c.steps) {
        if (s.report == Report::Task) g.demo->TaskComplete();
        else g.demo->GameLoose(0);
        Run(s.after);
    }
    // Long enough for a win sequence and a loss sequence back to back, so one wrongly started by
    // the last report would have shown its panel by now.
    Run(options.winDelay + options.looseDelay + 1.25f);

    EXPECT_EQ(g.levelComplete->activeSelf(), c.won);
    EXPECT_EQ(g.levelFailed->activeSelf(), !c.won);
    EXPECT_EQ(g.reasonObject->activeSelf(), !c.won);
    EXPECT_EQ(PlaysOf(g.winClip), c.won ? 1 : 0);
    EXPECT_EQ(PlaysOf(g.looseClip), c.won ? 0 : 1);
    // A first win of level 2 with two coins pays 1000 + 2 * 50 = 1100.
    EXPECT_EQ(Save().Coins, c.won ? 1100 : 0) << "paid once, and only for a win";
    EXPECT_EQ(Save().Level, c.won ? 3 : 2);
    EXPECT_EQ(t.engine().scheduler().runningCount(), 0) << "one outcome sequence, ended";
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_GE(log.Count("[info] Level already decided: report ignored"), 1);
}

// The pauses place the late report at different stages: 1 s falls inside the 2 s win delay, 2.5 s
// falls after the panel but before the freeze at 3.25 s, and 0.5 s falls inside the 1 s loss
// delay. The case with three objectives shows that a loss ends the level even with objectives
// left.
INSTANTIATE_TEST_SUITE_P(
    Outcome, Decided,
    ::testing::Values(
        DecidedCase{"LossDuringTheWinDelay", 1, {{Report::Task, 1.f}, {Report::Loss, 0.f}}, true},
        DecidedCase{"LossAfterTheWinPanel", 1, {{Report::Task, 2.5f}, {Report::Loss, 0.f}}, true},
        DecidedCase{"SecondObjectiveReportAfterTheWin", 1, {{Report::Task, 0.5f}, {Report::Task, 0.f}}, true},
        DecidedCase{"ObjectiveAfterALossWithObjectivesLeft", 3, {{Report::Loss, 0.5f}, {Report::Task, 0.f}}, false},
        DecidedCase{"LastObjectiveAfterALoss", 1, {{Report::Loss, 0.5f}, {Report::Task, 0.f}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With three objectives the first two reports move the instruction on to "Objective 2.3", the
// third objective of level 2, and the third report wins. None of them may be logged as ignored,
// since the level was still undecided when each arrived.
TEST_F(LevelTest, ObjectiveReportsWhileRunningOnlyMoveToTheNextObjective) {
    options.levels[1].objectives = 3;
    Play(2);
    g.demo->TaskComplete();
    g.demo->TaskComplete();
    EXPECT_FALSE(g.controller->decided());
    EXPECT_EQ(g.instruction->text, "Objective 2.3");
    EXPECT_EQ(PlaysOf(g.winClip), 0);
    g.demo->TaskComplete();
    EXPECT_TRUE(g.controller->decided());
    EXPECT_EQ(log.Count("[info] Level already decided: report ignored"), 0);
}

}  // namespace
