// The desktop build's house ads: the publisher's games in interstitials and banners, and a
// rewarded video that reports completion after its time or a skip.
#include "MenuTestKit.h"
#include "RegisterTypes.h"
#include "menus/HouseAdPanel.h"
#include "menus/HouseAdService.h"
#include "menus/PromoGameList.h"
#include "menus/Velk_AdsManager.h"
#include "platform/app/UrlOpener.h"

namespace {

using namespace engine;

// Each test starts with a fresh engine whose AdService is a HouseAdService, asks for ads through
// the static Velk_AdsManager calls, and reads the outcome from the HouseAdPanel in the scene.
// Button presses are made by calling the panel's methods directly, so no taps are injected. The
// panel is looked up only after a first request, and time-based results need the engine to be
// stepped.
class HouseAds : public ::testing::Test {
public:
    HouseAds() {
        app::RegisterAllTypes();
        service = &static_cast<HouseAdService&>(te.engine().SetService<AdService>(std::make_unique<HouseAdService>()));
        menukit::MenuTest::Canvas(te.scene());
        te.Step();
    }
    HouseAdPanel* Panel() { return FindObjectOfType<HouseAdPanel>(true); }
    const std::string& GameName(int i) { return PromoGameList::Get().PromoGames[size_t(i)].Name; }

    testkit::TestEngine te;
    testkit::LogCapture log;
    HouseAdService* service = nullptr;
};

TEST_F(HouseAds, InterstitialsShowThePublishersGamesInTurnOverEveryScene) {
    Velk_AdsManager::ShowInterstitial(3, "LevelSelection");
    te.Step();
    HouseAdPanel* p = Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(&p->gameObject().scene(), &te.engine().scenes().persistentScene()) << "kept across loads";
    EXPECT_TRUE(p->Interstitial->activeSelf());
    EXPECT_EQ(p->InterstitialName->text, GameName(0));
    EXPECT_NE(p->InterstitialIcon->sprite, nullptr);
    p->OpenInterstitialGame();
    EXPECT_FALSE(p->Interstitial->activeSelf());
    ASSERT_EQ(te.engine().GetService<UrlOpener>().opened().size(), 1u);
    EXPECT_EQ(te.engine().GetService<UrlOpener>().opened()[0],
              "https://play.google.com/store/apps/details?id=" + PromoGameList::Get().PromoGames[0].BundleID);

    Velk_AdsManager::ShowInterstitial(3, "LevelSelection");
    EXPECT_EQ(Panel(), p) << "one set of panels for the run";
    // The turn moves on although the first ad was left by opening its game, not by closing it.
    EXPECT_EQ(p->InterstitialName->text, GameName(1));
    p->CloseInterstitial();
    EXPECT_FALSE(p->Interstitial->activeSelf());
    // Only the two ShowInterstitial requests count; opening the game and closing the panel add no
    // record.
    EXPECT_EQ(service->calls().size(), 2u) << "and every call is recorded as by the headless service";
}

TEST_F(HouseAds, ARewardedVideoCompletesAfterItsTimeOrReportsASkip) {
    std::vector<bool> answers;
    Velk_AdsManager::ShowRewardedVideo(6, "MainMenu", [&](bool done) { answers.push_back(done); });
    HouseAdPanel* p = Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Rewarded->activeSelf());
    te.RunFor(p->VideoSeconds * 0.5f);
    EXPECT_TRUE(answers.empty());
    EXPECT_NEAR(p->RewardedBar->fillAmount, 0.5f, 0.02f);
    EXPECT_EQ(p->RewardedCountdown->text, "Reward in 3");
    // The two halves plus 0.1 s pass the full length, so the answer doesn't hang on the exact last
    // frame.
    te.RunFor(p->VideoSeconds * 0.5f + 0.1f);
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_FALSE(p->Rewarded->activeSelf());

    Velk_AdsManager::ShowRewardedVideo(6, "MainMenu", [&](bool done) { answers.push_back(done); });
    te.RunFor(1.f);
    p->SkipVideo();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_FALSE(p->Rewarded->activeSelf());
    // One second had already run, so this passes the skipped video's own end; a timer still
    // running would add a third answer here.
    te.RunFor(p->VideoSeconds);
    EXPECT_EQ(answers.size(), 2u) << "a skipped video reports nothing more";
}

TEST_F(HouseAds, TheBannerShowsAndHides) {
    Velk_AdsManager::ShowBanner(1, "MainMenu");
    HouseAdPanel* p = Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Banner->activeSelf());
    EXPECT_EQ(p->BannerName->text, GameName(0));
    Velk_AdsManager::HideBanner();
    EXPECT_FALSE(p->Banner->activeSelf());
    // The log capture is built before the fixture's constructor body, so this covers setting up
    // the service and canvas too.
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

}  // namespace
