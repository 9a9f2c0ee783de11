// The robot selection: browsing, stat bars, buying with coins (saved at once) and playing the
// robot on show.
#include <array>

#include "MenuTestKit.h"
#include "menus/Velk_PlayerSelection.h"
#include "platform/ui/Slider.h"

namespace {

using namespace engine;
using menukit::MenuTest;

// The fixture builds a small selection scene in code, so the tests need no scene file. The prices
// and stats it holds are read when the scene is built, so a test sets them, and any saved
// progress, before it calls Load. Each test then steps a frame, browses or buys through taps or
// direct calls, and compares the controller, its widgets and the saved record. The parameterised
// fixtures below derive from this one and differ only in the case they take.
class PlayerSelectionTest : public MenuTest {
public:
    PlayerSelectionTest() {
        // The builder captures this and reads prices and stats when it runs, not when it is stored
        // here, which is why a test can still resize or replace them after construction.
        builders["PlayerSelection"] = [this](Scene& s) {
            GameObject* canvas = Canvas(s);
            auto* ps = s.CreateObject("PlayerSelectionController")->AddComponent<Velk_PlayerSelection>();
            GameObject* players = s.CreateObject("Players");
            for (size_t i = 0; i < prices.size(); ++i) {
                PlayerAttributes p;
                p.Name = "Robot" + std::to_string(i);
                p.PlayerObject = s.CreateObject(p.Name, &players->transform());
                // One row of stats serves every robot when there are fewer rows than prices: with
                // a single row, i % 1 is 0 for each robot. The list must not be empty, or this
                // divides by zero.
                p.Strength = stats[i % stats.size()][0];
                p.Speed = stats[i % stats.size()][1];
                p.Combo = stats[i % stats.size()][2];
                p.Stamina = stats[i % stats.size()][3];
                p.Price = prices[i];
                p.LevelRequired = 20;  // never reached: has no effect
                ps->Players.push_back(p);
            }
            ps->players = players;
            ps->coins = MakeText(s, "Coins", canvas);
            Button* buy = MakeButton(s, "Buy", canvas, {300, -400});
            // PriceText reads the buy button's first child, so this text has to stay the first
            // object under the button.
            MakeText(s, "Price", &buy->gameObject());
            ps->BuyBtn = &buy->gameObject();
            Selection_Elements& ui = ps->Selection_UI;
            ui.LoadingScreen = Element(s, "LoadingScreen", canvas, {0, 0}, {1920, 1080});
            ui.FillBar = Element(s, "FillBar", ui.LoadingScreen.get())->AddComponent<Slider>();
            // It starts away from zero so that the first test can tell that the controller empties
            // the bar.
            ui.FillBar->value = 0.6f;
            ui.Strength_Bar = Element(s, "Strength_Bar", canvas)->AddComponent<Image>();
            ui.Speed_Bar = Element(s, "Speed_Bar", canvas)->AddComponent<Image>();
            ui.Combo_Bar = Element(s, "Combo_Bar", canvas)->AddComponent<Image>();
            ui.Stamina_Bar = Element(s, "Stamina_Bar", canvas)->AddComponent<Image>();
            ui.PlayBtn = MakeButton(s, "Play", canvas, {700, -400});
            // The arrows and the buy button are held as objects because they are hidden and shown
            // whole, while Play is held as a Button because it stays visible and only its
            // interactable flag is checked.
            ui.NextBtn = &MakeButton(s, "Next", canvas, {800, 0})->gameObject();
            ui.PrevBtn = &MakeButton(s, "Previous", canvas, {-800, 0})->gameObject();
            // The buttons' bindings, as the scene file authors them.
            buy->onClick.AddListener([ps] { ps->Buy(); });
            ui.PlayBtn->onClick.AddListener([ps] { ps->PlayLevel(); });
            ui.NextBtn->GetComponent<Button>()->onClick.AddListener([ps] { ps->Next(); });
            ui.PrevBtn->GetComponent<Button>()->onClick.AddListener([ps] { ps->Previous(); });
            ps->NextScene = Scenes::GamePlay;
            ps->PreviousScene = Scenes::LevelSelection;
        };
        // Empty scenes are enough as destinations, since the tests check only the name of the
        // scene they land in.
        builders["GamePlay"] = [](Scene&) {};
        builders["LevelSelection"] = [](Scene&) {};
    }
    Velk_PlayerSelection* Ps() { return Find<Velk_PlayerSelection>(); }
    bool Shown(const Ref<GameObject>& g) { return g->activeSelf(); }
    bool BuyClickable() { return Ps()->BuyBtn->GetComponent<Button>()->interactable; }
    std::string PriceText() { return Ps()->BuyBtn->transform().children()[0]->gameObject().GetComponent<Text>()->text; }

    // One robot is made for each price. Four is also the number of robots the progress keeps
    // ownership for, so a fifth entry takes the error path tested below.
    std::vector<int> prices{0, 500, 1200, 3000};
    std::vector<std::array<int, 4>> stats{{60, 55, 50, 40}};
};

// Nothing is saved beforehand, so this pins the defaults: robot 0 is owned, the balance is zero
// and there is nothing before the first robot to go back to.
TEST_F(PlayerSelectionTest, ANewGameShowsTheFirstRobotOwnedAndPlayable) {
    ASSERT_TRUE(Load("PlayerSelection"));
    te.Step();
    EXPECT_EQ(Ps()->current, 0);
    EXPECT_TRUE(Ps()->Players[0].PlayerObject->activeSelf());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(Ps()->Players[size_t(i)].PlayerObject->activeSelf());
    EXPECT_TRUE(Ps()->Selection_UI.PlayBtn->interactable);
    EXPECT_FALSE(Shown(Ps()->BuyBtn));
    EXPECT_FALSE(Shown(Ps()->Selection_UI.PrevBtn));
    EXPECT_TRUE(Shown(Ps()->Selection_UI.NextBtn));
    EXPECT_FALSE(Ps()->Players[0].Locked);
    EXPECT_FLOAT_EQ(Ps()->Selection_UI.FillBar->value, 0.f);
    EXPECT_FALSE(Ps()->Selection_UI.LoadingScreen->activeSelf());
    EXPECT_EQ(Ps()->coins->text, "0");
}

// The index shown counts from 0 and is also the number of taps on Next needed to reach it, so it
// must stay below the number of robots.
struct ArrowCase {
    int robots, shown;
    bool prev, next;
};
class BrowsingArrows : public PlayerSelectionTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(BrowsingArrows, HideAtTheEndsOfTheList) {
    const ArrowCase& c = GetParam();
    // This has to come before Load. A case of two robots cuts the list to {0, 500}; the 100 would
    // only fill places past the fourth.
    prices.resize(size_t(c.robots), 100);
    ASSERT_TRUE(Load("PlayerSelection"));
    te.Step();
    for (int i = 0; i < c.shown; ++i) Tap(&Ps()->Selection_UI.NextBtn.get()[0]);
    EXPECT_EQ(Ps()->current, c.shown);
    EXPECT_EQ(Shown(Ps()->Selection_UI.PrevBtn), c.prev);
    EXPECT_EQ(Shown(Ps()->Selection_UI.NextBtn), c.next);
    for (int i = 0; i < c.robots; ++i) EXPECT_EQ(Ps()->Players[size_t(i)].PlayerObject->activeSelf(), i == c.shown);
}
// The cases cover the first, a middle and the last of four, a single robot, which hides both
// arrows, and the last of two.
INSTANTIATE_TEST_SUITE_P(Cases, BrowsingArrows,
                         ::testing::Values(ArrowCase{4, 0, false, true}, ArrowCase{4, 1, true, true},
                                           ArrowCase{4, 3, true, false}, ArrowCase{1, 0, false, false},
                                           ArrowCase{2, 1, true, false}));

TEST_F(PlayerSelectionTest, PreviousGoesBackOneRobot) {
    ASSERT_TRUE(Load("PlayerSelection"));
    te.Step();
    Ps()->Next();
    Ps()->Next();
    Tap(&Ps()->Selection_UI.PrevBtn.get()[0]);
    EXPECT_EQ(Ps()->current, 1);
}

struct BuyCase {
    int balance;
    bool buyable;
};
class BuyingARobot : public PlayerSelectionTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyingARobot, TheBuyButtonOpensAtExactlyThePriceAndTheRobotIsSavedAtOnce) {
    const BuyCase& c = GetParam();
    // Only the level and the coins are given, which leaves robot 0 as the one robot owned.
    SaveProgress(1, c.balance);
    ASSERT_TRUE(Load("PlayerSelection"));
    te.Step();
    Ps()->Next();  // robot 1, priced 500
    EXPECT_TRUE(Shown(Ps()->BuyBtn));
    EXPECT_EQ(PriceText(), "500");
    EXPECT_TRUE(Ps()->Players[1].Locked);
    EXPECT_FALSE(Ps()->Selection_UI.PlayBtn->interactable);
    EXPECT_EQ(BuyClickable(), c.buyable);
    if (!c.buyable) return;
    Tap(Ps()->BuyBtn.get());
    // A balance of exactly 500 leaves 0 and 501 leaves 1. The checks up to the file record look at
    // memory and widgets, and would pass even if nothing had been written.
    EXPECT_EQ(SaveData::Instance->Coins, c.balance - 500);
    EXPECT_TRUE(SaveData::Instance->Robots[1]);
    EXPECT_FALSE(Shown(Ps()->BuyBtn));
    EXPECT_TRUE(Ps()->Selection_UI.PlayBtn->interactable);
    EXPECT_FALSE(Ps()->Players[1].Locked);
    EXPECT_EQ(Ps()->coins->text, std::to_string(c.balance - 500));
    SaveData file = FileRecord();  // read back and verified by its hash
    EXPECT_EQ(file.Coins, c.balance - 500);
    EXPECT_EQ(file.Robots, (std::vector<bool>{true, true, false, false}));
}
// One coin below the price, the price itself and one above pin the comparison as "at least", not
// "more than".
INSTANTIATE_TEST_SUITE_P(Cases, BuyingARobot,
                         ::testing::Values(BuyCase{499, false}, BuyCase{500, true}, BuyCase{501, true}));

struct StatCase {
    int stat;
    float fill;
};
class StatBars : public PlayerSelectionTest, public ::testing::WithParamInterface<StatCase> {};

TEST_P(StatBars, FillByTheStatOverAHundred) {
    int v = GetParam().stat;
    // The columns are strength, speed, combo and stamina. Speed gets the complement, so a stat of
    // 0 gives fills of 0, 1, 0 and 1, and a bar wired to the wrong stat shows up; at 50 strength
    // and speed look alike.
    stats = {{v, 100 - v, v, 100}};
    ASSERT_TRUE(Load("PlayerSelection"));
    te.Step();
    EXPECT_FLOAT_EQ(Ps()->Selection_UI.Strength_Bar->fillAmount, GetParam().fill);
    EXPECT_FLOAT_EQ(Ps()->Selection_UI.Speed_Bar->fillAmount, 1.f - GetParam().fill);
    EXPECT_FLOAT_EQ(Ps()->Selection_UI.Combo_Bar->fillAmount, GetParam().fill);
    EXPECT_FLOAT_EQ(Ps()->Selection_UI.Stamina_Bar->fillAmount, 1.f);
}
INSTANTIATE_TEST_SUITE_P(Cases, StatBars, ::testing::Values(StatCase{0, 0.f}, StatCase{50, 0.5f}, StatCase{100, 1.f}));

TEST_F(PlayerSelectionTest, PlayRecordsTheRobotOnShowAndLoadsTheGameplay) {
    // Robot 2 has to be owned here, or its Play button would not be interactable and the tap would
    // start nothing.
    SaveProgress(1, 0, {true, true, true, false});
    ASSERT_TRUE(Load("PlayerSelection"));
    te.Step();
    Ps()->Next();
    Ps()->Next();
    Tap(&Ps()->Selection_UI.PlayBtn.get()->gameObject());
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 2);
    EXPECT_FALSE(Ps()->players->activeSelf());
    EXPECT_TRUE(Ps()->Selection_UI.LoadingScreen->activeSelf());
    te.Step(10);
    EXPECT_EQ(SceneName(), "GamePlay");

    // Coming back shows the first robot again.
    te.engine().scenes().LoadScene("PlayerSelection");
    te.Step(2);
    // The reloaded screen starts at index 0 although the robot recorded for play was 2.
    EXPECT_EQ(Ps()->current, 0);
    EXPECT_TRUE(Ps()->Players[0].PlayerObject->activeSelf());
}

// Level 25 is above the 20 every robot asks for, yet robot 1 stays closed and robot 3 opens, so
// ownership alone decides.
TEST_F(PlayerSelectionTest, AnUnownedRobotCannotBePlayedWhateverItsLevelRequired) {
    SaveProgress(25, 0, {true, false, false, true});
    ASSERT_TRUE(Load("PlayerSelection"));
    te.Step();
    Ps()->Next();
    EXPECT_FALSE(Ps()->Selection_UI.PlayBtn->interactable) << "level 25 does not unlock it";
    Ps()->Next();
    Ps()->Next();
    EXPECT_TRUE(Ps()->Selection_UI.PlayBtn->interactable) << "owned at level 1 of progress would do too";
}

TEST_F(PlayerSelectionTest, MoreRobotsThanTheProgressKnowsAreReportedAndNeverBought) {
    prices = {0, 100, 100, 100, 100};
    SaveProgress(1, 1000);
    ASSERT_TRUE(Load("PlayerSelection"));
    te.Step();
    EXPECT_TRUE(log.Contains("[error] Velk_PlayerSelection: 5 robots on show but the progress knows 4; the others count as not owned"));
    for (int i = 0; i < 4; ++i) Ps()->Next();
    EXPECT_FALSE(Ps()->Selection_UI.PlayBtn->interactable);
    // Buy is called directly, so the refusal must come from the method and not from a disabled
    // button. The 1000 coins would cover the price of 100, so a lack of money cannot be the reason
    // either.
    Ps()->Buy();
    EXPECT_EQ(SaveData::Instance->Coins, 1000) << "nothing to record the robot in: nothing is taken";
}

TEST_F(PlayerSelectionTest, TheBackButtonLoadsThePreviousScene) {
    ASSERT_TRUE(Load("PlayerSelection"));
    te.Step();
    // No button in the built scene is bound to this method, so the test calls it itself; the
    // destination is the PreviousScene set by the builder.
    Ps()->BackBtn();
    te.Step();
    EXPECT_EQ(SceneName(), "LevelSelection");
}

}  // namespace
