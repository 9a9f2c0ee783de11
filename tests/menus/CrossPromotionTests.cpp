// The cross promotion: the developer file read once per run, the rotation through its games, the
// banner and frame looks, and the store listing of the game on show.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "menus/PromoGameList.h"
#include "menus/Velk_CrossPromotion.h"
#include "platform/app/UrlOpener.h"
#include "platform/core/ContentLoader.h"
#include "platform/ui/RegisterUiTypes.h"

namespace {

using namespace engine;

// Runs the promotion on a fixture content folder with small developer files. The fields developer,
// look and enabled are copied into the component when the scene is built, so a test sets them
// before Start, or before a later LoadScene. The promo pointer then gives access to the component
// on show.
class CrossPromotionTest : public ::testing::Test {
public:
    CrossPromotionTest() : te(testkit::FixturePath("menus/content")) {
        RegisterUiTypes();  // the sprite loader for the icons
        auto& sm = te.engine().scenes();
        sm.SetBuildList({"Menu"});
        sm.SetFactory([this](const std::string& name, int index) {
            auto s = std::make_unique<Scene>(name, index);
            Build(*s);
            return s;
        });
    }
    // The banner and frame are children of the promotion panel, so hiding that panel hides both
    // looks. Only the banner is given a name label; the frame has just an icon.
    void Build(Scene& s) {
        GameObject* panel = s.CreateObject("PromotionPanel");
        GameObject* banner = s.CreateObject("BannerPanel", &panel->transform());
        GameObject* frame = s.CreateObject("FramePanel", &panel->transform());
        auto* p = s.CreateObject("Promotion")->AddComponent<Velk_CrossPromotion>();
        p->PromotionPanel = panel;
        p->BannerPanel = banner;
        p->FramePanel = frame;
        p->Icon_banner = s.CreateObject("Icon_banner", &banner->transform())->AddComponent<Image>();
        p->Icon_frame = s.CreateObject("Icon_frame", &frame->transform())->AddComponent<Image>();
        p->Name_banner = s.CreateObject("Name_banner", &banner->transform())->AddComponent<Text>();
        p->Developr = developer;
        p->PromoType = look;
        p->EnabePromotion = enabled;
        // The expected times in the tests follow from this value: the first game comes after 1
        // second and the next ones at 6, 11, 16 and so on.
        p->RepeatRate = 5.f;
        // Replaced at each load, so after a scene change it points to the new component; it is
        // null until the first scene has been built.
        promo = p;
    }
    // The extra step runs the component's first frame, so the panels are already set up when a
    // test continues. The first rotation has not happened by then.
    void Start() {
        ASSERT_TRUE(te.engine().scenes().LoadNow("Menu"));
        te.Step();
    }

    testkit::TestEngine te;
    testkit::LogCapture log;
    Developers developer = Developers::Harrowind;
    Promo look = Promo::Banner;
    bool enabled = true;
    Velk_CrossPromotion* promo = nullptr;
};

// Samples lie just before and just after the rotations. The three games appear at 1, 6 and 11
// seconds, then the list wraps: "One" again at 16 and "Two" at 21.
TEST_F(CrossPromotionTest, ThreeGamesRotateEveryFiveSecondsFromTheFirstSecond) {
    Start();
    EXPECT_TRUE(promo->PromotionPanel->activeSelf());
    EXPECT_TRUE(promo->BannerPanel->activeSelf());
    EXPECT_FALSE(promo->FramePanel->activeSelf());
    EXPECT_EQ(promo->promoName, "") << "nothing in it before the first rotation";
    struct Case {
        float at;  // seconds since the start
        const char* shown;
    };
    // Start has already run one frame, so the clock of the test begins there and not at 0.
    float t = 1.f / 60.f;
    for (Case c : {Case{0.9f, ""}, Case{1.05f, "One"}, Case{5.9f, "One"}, Case{6.05f, "Two"}, Case{11.05f, "Three & Co"},
                   Case{16.05f, "One"}, Case{21.05f, "Two"}}) {
        // The cases hold times since the start, while RunFor takes a span: going from 0.9 to 1.05
        // runs 0.15 seconds.
        te.RunFor(c.at - t);
        t = c.at;
        EXPECT_EQ(promo->promoName, c.shown) << "at " << c.at << " s";
        EXPECT_EQ(promo->Name_banner->text, c.shown) << "at " << c.at << " s";
    }
    EXPECT_EQ(promo->promoLink, "https://play.google.com/store/apps/details?id=com.h.two");
    // The index names the game that comes next, not the one on show: "Two" is at index 1 and has
    // moved it on to 2. After the last game it goes back to 0.
    EXPECT_EQ(promo->index, 2);
}

// Taps at about 1.1 and 6.1 seconds fall into the turns of "One" and "Two", so the two opened
// links show that a tap follows the rotation. The second game also has to clear the icon left by
// the first.
TEST_F(CrossPromotionTest, TheShownGamesIconAndListingAreOpenedOnATap) {
    Start();
    te.RunFor(1.1f);
    ASSERT_EQ(promo->promoName, "One");
    ASSERT_NE(promo->Icon_banner->sprite, nullptr) << "com.h.one has an icon";
    promo->OpenPromoGame();
    te.RunFor(5.f);
    ASSERT_EQ(promo->promoName, "Two");
    EXPECT_EQ(promo->Icon_banner->sprite, nullptr) << "a game without an icon shows none";
    EXPECT_TRUE(log.lines().empty()) << "a missing icon is no error: " << ::testing::PrintToString(log.lines());
    promo->OpenPromoGame();
    EXPECT_EQ(te.engine().GetService<UrlOpener>().opened(),
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.h.one",
                                        "https://play.google.com/store/apps/details?id=com.h.two"}));
}

TEST_F(CrossPromotionTest, OneGameIsShownAtEveryRotation) {
    developer = Developers::Quennel;
    Start();
    // These are spans, not moments: they add up to 1.1, 6.1, 11.1 and 16.1 seconds, each just
    // after a rotation. With a single game the index wraps back to 0 every time.
    for (float at : {1.1f, 5.f, 5.f, 5.f}) {
        te.RunFor(at);
        EXPECT_EQ(promo->promoName, "Solo");
        EXPECT_EQ(promo->index, 0);
    }
}

// The rotation itself is the same as for the banner, so promoName still changes; only the output
// differs, and the banner's label has to stay empty.
TEST_F(CrossPromotionTest, TheFrameLookShowsTheIconOnly) {
    look = Promo::Frame;
    Start();
    EXPECT_TRUE(promo->FramePanel->activeSelf());
    EXPECT_FALSE(promo->BannerPanel->activeSelf());
    te.RunFor(1.1f);
    EXPECT_EQ(promo->promoName, "One");
    EXPECT_NE(promo->Icon_frame->sprite, nullptr);
    EXPECT_EQ(promo->Name_banner->text, "");
}

// The list is loaded even though nothing is shown. Seven seconds would cover the rotations at 1
// and 6 seconds, so the empty name proves that none was started.
TEST_F(CrossPromotionTest, SwitchedOffItHidesThePanelButStillReadsTheList) {
    enabled = false;
    Start();
    EXPECT_FALSE(promo->PromotionPanel->activeSelf());
    EXPECT_TRUE(PromoGameList::Get().Initialized);
    EXPECT_EQ(PromoGameList::Get().PromoGames.size(), 3u);
    te.RunFor(7.f);
    EXPECT_EQ(promo->promoName, "");
}

// The list outlives the scene, whereas the index belongs to the component. The second developer's
// file has one game, so a size of 3 shows that it was not read, and the new component begins again
// at "One" although "Two" was on show before.
TEST_F(CrossPromotionTest, TheListIsReadOncePerRunAndALaterScreenStartsAtTheFirstGame) {
    Start();
    te.RunFor(6.1f);
    EXPECT_EQ(promo->promoName, "Two");
    // The next screen names another developer: the run's list stands.
    developer = Developers::Quennel;
    te.engine().scenes().LoadScene("Menu");
    te.Step(2);
    EXPECT_EQ(PromoGameList::Get().PromoGames.size(), 3u);
    EXPECT_EQ(promo->index, 0);
    te.RunFor(1.1f);
    EXPECT_EQ(promo->promoName, "One");
}

// The incomplete entries are dropped one by one with a warning, and the complete game in the same
// file is kept. AppID is compared as text, not as a number.
TEST_F(CrossPromotionTest, GamesMissingAnElementAreLeftOut) {
    developer = Developers::Ostrevy;
    Start();
    ASSERT_EQ(PromoGameList::Get().PromoGames.size(), 1u);
    EXPECT_EQ(PromoGameList::Get().PromoGames[0].Name, "Whole");
    EXPECT_EQ(PromoGameList::Get().PromoGames[0].AppID, "6");
    EXPECT_TRUE(log.Contains("[warning] Cross promotion: game 1 of \"CrossPromotion/Developers/Ostrevy\" lacks name, "
                             "bundleid or appid; it is left out"));
}

// Without a file the panel is hidden, as when the promotion is switched off. The two seconds pass
// the time of the first rotation, which must not run on an empty list.
TEST_F(CrossPromotionTest, AMissingDeveloperFileHidesThePromotion) {
    developer = Developers::Pellisk;
    Start();
    EXPECT_TRUE(log.Contains("[error] Cross promotion: no developer file \"CrossPromotion/Developers/Pellisk\"; "
                             "nothing is promoted"));
    EXPECT_FALSE(promo->PromotionPanel->activeSelf());
    te.RunFor(2.f);
    EXPECT_EQ(promo->promoName, "");
}

// Uses a plain TEST because the fixture class would point the engine at its own small content
// folder. The list is loaded directly, without a scene, and the UI types are registered first so
// that the icons can be loaded.
TEST(CrossPromotionContent, TheGameShipsCompleteListsWithIcons) {
    testkit::TestEngine te;
    RegisterUiTypes();
    testkit::LogCapture log;
    PromoGameList::Get().Load(Developers::Harrowind);
    ASSERT_GE(PromoGameList::Get().PromoGames.size(), 3u);
    for (const Games& g : PromoGameList::Get().PromoGames) {
        EXPECT_FALSE(g.Name.empty());
        EXPECT_NE(g.Icon, nullptr) << g.BundleID;
    }
    // An empty log means that no entry was left out for a missing element, which the loop over the
    // kept games could not reveal.
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

}  // namespace
