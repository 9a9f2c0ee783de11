// The ad gateway and the rewarded-video offer: every placement reaches the platform's advertising
// service, and the offer shows once per run until a video is watched to the end.
#include "MenuTestKit.h"
#include "menus/Velk_AdsManager.h"
#include "menus/Velk_LevelSelection.h"
#include "menus/Velk_MainMenu.h"
#include "menus/Velk_OfferWall.h"
#include "platform/app/AdService.h"

namespace {

using namespace engine;
using menukit::MenuTest;

// The recorded calls are compared as one list, so a call that is missing, extra or out of order
// fails. HideBanner has no placement and is recorded with 0 and an empty scene name.
TEST(AdGateway, ForwardsEveryPlacementToTheServiceInOrder) {
    testkit::TestEngine te;
    Velk_AdsManager::ShowInterstitial(3, "LevelSelection");
    Velk_AdsManager::ShowBanner(1, "MainMenu");
    Velk_AdsManager::HideBanner();
    int answers = 0;
    Velk_AdsManager::ShowRewardedVideo(7, "MainMenu", [&](bool) { ++answers; });
    auto& ads = te.engine().GetService<AdService>();
    EXPECT_EQ(ads.calls(), (std::vector<AdCall>{{AdCall::Interstitial, 3, "LevelSelection"},
                                                {AdCall::Banner, 1, "MainMenu"},
                                                {AdCall::HideBanner, 0, ""},
                                                {AdCall::RewardedVideo, 7, "MainMenu"}}));
    EXPECT_FALSE(ads.bannerShown());
    EXPECT_TRUE(ads.rewardedVideoPending());
    // The callback runs only when the video is answered, so the request stays pending here. It
    // captures locals by reference, and those have to live until that answer.
    EXPECT_EQ(answers, 0) << "the headless service waits for an answer";
    // A second request answers the first as not watched.
    bool second = false;
    // Only one request can be pending, so this one pushes out the first, whose callback runs at
    // once. The flag starts false, so it turns true only if the later answer reaches the second
    // callback.
    Velk_AdsManager::ShowRewardedVideo(8, "MainMenu", [&](bool done) { second = done; });
    EXPECT_EQ(answers, 1);
    ads.FinishRewardedVideo(true);
    EXPECT_TRUE(second);
    EXPECT_FALSE(ads.rewardedVideoPending());
}

// The two hooks differ: the main menu's takes just the number and supplies its own scene name,
// while level selection passes on the name it is given.
TEST(AdGateway, TheScreensHooksShowInterstitials) {
    testkit::TestEngine te;
    auto* menu = te.scene().CreateObject("Menu")->AddComponent<Velk_MainMenu>();
    auto* levels = te.scene().CreateObject("Levels")->AddComponent<Velk_LevelSelection>();
    menu->ShowAds(4);
    levels->ShowAds(5, "LevelSelection");
    EXPECT_EQ(te.engine().GetService<AdService>().calls(),
              (std::vector<AdCall>{{AdCall::Interstitial, 4, "MainMenu"}, {AdCall::Interstitial, 5, "LevelSelection"}}));
}

class OfferTest : public MenuTest {
public:
    // The builder is only stored here and runs when the scene is loaded, so panelActive is read at
    // that time and a test can still change it before Load.
    OfferTest() {
        builders["MainMenu"] = [this](Scene& s) {
            GameObject* canvas = Canvas(s);
            GameObject* panel = Element(s, "OfferWall", canvas);
            panel->SetActive(panelActive);
            auto* offer = s.CreateObject("Offer")->AddComponent<Velk_OfferWall>();
            offer->OfferWall = panel;
            offer->SequenceID = 6;
            offer->RewardCoins = 250;
        };
    }
    // Looked up on each call and not kept, because the tests load the scene again and the earlier
    // component goes with its scene.
    Velk_OfferWall* Offer() { return Find<Velk_OfferWall>(); }
    AdService& Ads() { return te.engine().GetService<AdService>(); }
    bool panelActive = true;
};

// The panel is built active, so finding it hidden after one frame shows that the offer hid it. The
// samples at about 1.9 and 2.1 seconds lie on either side of the two-second delay.
TEST_F(OfferTest, StartHidesThePanelWhateverItsStateAndShowsItAfterTwoSeconds) {
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    EXPECT_FALSE(Offer()->OfferWall->activeSelf());
    te.RunFor(1.9f);
    EXPECT_FALSE(Offer()->OfferWall->activeSelf());
    te.RunFor(0.2f);
    EXPECT_TRUE(Offer()->OfferWall->activeSelf());
}

// The saved 100 coins and the reward of 250 must give 350 both in memory and in the file, which
// shows that the payment is written at once.
TEST_F(OfferTest, AWatchedVideoPaysRetiresTheOfferForTheRunAndIsSaved) {
    SaveProgress(1, 100);
    ASSERT_TRUE(Load("MainMenu"));
    te.RunFor(2.1f);
    Offer()->ShowRewardedVideo();
    EXPECT_EQ(Ads().calls().back(), (AdCall{AdCall::RewardedVideo, 6, "MainMenu"}));
    Ads().FinishRewardedVideo(true);
    EXPECT_TRUE(GameManager::Instance().SessionAd);
    EXPECT_FALSE(Offer()->OfferWall->activeSelf());
    EXPECT_EQ(SaveData::Instance->Coins, 350);
    EXPECT_EQ(FileRecord().Coins, 350);
    // A later screen with an offer starts no check: the panel never shows again this run.
    te.engine().scenes().LoadScene("MainMenu");
    // Two steps let the load take effect and the new offer start; the three seconds that follow
    // are longer than the delay after which a live offer would show.
    te.Step(2);
    te.RunFor(3.f);
    EXPECT_FALSE(Offer()->OfferWall->activeSelf());
}

// An unwatched video leaves SessionAd false and the file at 100 coins. The panel stays up, so the
// player can still try again.
TEST_F(OfferTest, ASkippedVideoPaysNothingAndTheOfferStays) {
    SaveProgress(1, 100);
    ASSERT_TRUE(Load("MainMenu"));
    te.RunFor(2.1f);
    Offer()->ShowRewardedVideo();
    Ads().FinishRewardedVideo(false);
    EXPECT_FALSE(GameManager::Instance().SessionAd);
    EXPECT_TRUE(Offer()->OfferWall->activeSelf());
    EXPECT_EQ(FileRecord().Coins, 100);
}

TEST_F(OfferTest, AnAnswerAfterTheScreenHasGoneIsHarmless) {
    ASSERT_TRUE(Load("MainMenu"));
    te.RunFor(2.1f);
    Offer()->ShowRewardedVideo();
    // Replacing the builder makes the next load produce an empty scene, so the component that
    // asked for the video is gone when the answer comes. Even a completed video must then leave
    // SessionAd unset, since that flag would retire the offer without a payment.
    builders["MainMenu"] = [](Scene&) {};
    te.engine().scenes().LoadScene("MainMenu");
    te.Step(2);
    Ads().FinishRewardedVideo(true);
    EXPECT_FALSE(GameManager::Instance().SessionAd) << "nobody was there to take the reward";
}

}  // namespace
