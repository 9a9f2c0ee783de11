// The consent scene asks once per installation; the splash scene loads the progress and moves on.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestKit.h"
#include "menus/ConscentScene.h"
#include "menus/DontDestroyAudio.h"
#include "menus/Velk_SplashScreen.h"
#include "platform/app/Application.h"
#include "platform/app/UrlOpener.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/io/Settings.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

using namespace engine;

namespace {

// Kept outside the component because each load of the consent scene builds a new panel, and the
// count has to run across those loads. The fixture's destructor sets it back to 0 for the next
// test.
int g_panelShown = 0;  // times the consent panel was activated
class ShowCounter : public Component {
public:
    void OnEnable() override { ++g_panelShown; }
};

// Supplies the three scenes through a factory, so each load builds fresh objects from code. Tests
// drive the flow by loading a scene and stepping frames, then ask for the active scene's name. The
// helpers search the active scene on each call, since an earlier pointer would belong to a
// replaced scene.
struct MenusTest : ::testing::Test {
    MenusTest() {
        GameManager::ResetForTests();
        auto& sm = t.engine().scenes();
        sm.SetBuildList({"Consent", "SplashScreen", "MainMenu"});
        // Scenes built in code: the consent scene with its panel, a splash, an empty main menu.
        sm.SetFactory([this](const std::string& name, int index) {
            auto s = std::make_unique<Scene>(name, index);
            if (name == "Consent") {
                auto* panel = s->CreateObject("ConsentPanel");
                // The panel is switched off before the counter is added, so that building the
                // scene is not counted as showing the panel.
                panel->SetActive(false);
                panel->AddComponent<ShowCounter>();
                auto* c = s->CreateObject("ConsentController")->AddComponent<ConscentScene>();
                c->panel = panel;
            } else if (name == "SplashScreen") {
                auto* sp = s->CreateObject("SplashController")->AddComponent<Velk_SplashScreen>();
                // Read while the scene is being built, so a test that wants another wait has to
                // set splashTime before loading the splash.
                sp->WaitTime = splashTime;
                s->CreateObject("MainMenu-SFX")->AddComponent<DontDestroyAudio>();
            }
            return s;
        });
    }
    // This body runs before the members are destroyed, so the session and progress are cleared
    // while the engine still exists.
    ~MenusTest() override {
        g_panelShown = 0;
        GameManager::ResetForTests();
        SaveData::Instance.reset();
    }
    std::string SceneName() { return t.engine().scenes().activeScene()->name(); }
    ConscentScene* Consent() { return t.engine().scenes().activeScene()->FindObjectOfType<ConscentScene>(); }
    GameObject* Panel() {
        for (GameObject* g : t.engine().scenes().activeScene()->objects())
            if (g->name == "ConsentPanel") return g;
        // Null when the active scene has no consent panel, as after the move to the splash;
        // callers have to be on the consent scene before they use the result.
        return nullptr;
    }

    testkit::TestEngine t;
    testkit::LogCapture log;
    float splashTime = 1.5f;
};

// Covers both starts of one installation: the first shows the panel and waits, the second finds
// the stored answer and moves on in a single step.
TEST_F(MenusTest, AFreshInstallationShowsThePanelAndAcceptingPassesToTheSplash) {
    ASSERT_TRUE(t.engine().scenes().LoadNow("Consent"));
    t.Step();
    EXPECT_EQ(SceneName(), "Consent");
    EXPECT_TRUE(Panel()->activeSelf());
    Consent()->Accept();
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Settings::GetInt("LinkTrue", -1), 1);
    t.Step();
    EXPECT_EQ(SceneName(), "SplashScreen");

    EXPECT_EQ(g_panelShown, 1);

    // The next start goes straight through without showing the panel.
    ASSERT_TRUE(t.engine().scenes().LoadNow("Consent"));
    t.Step();
    EXPECT_EQ(SceneName(), "SplashScreen");
    EXPECT_EQ(g_panelShown, 1) << "the panel was not shown again";
}

// Reading the policy is not an answer: the three steps give a wrongly triggered move time to
// happen, and both the missing key and the unchanged scene show that the question is still open.
TEST_F(MenusTest, ThePrivacyLinkOpensThePageAndStoresNoConsent) {
    ASSERT_TRUE(t.engine().scenes().LoadNow("Consent"));
    t.Step();
    Consent()->PrivacyLink();
    t.Step(3);
    EXPECT_FALSE(Settings::HasKey("LinkTrue"));
    EXPECT_EQ(SceneName(), "Consent");
    auto& opened = t.engine().GetService<UrlOpener>().opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://www.velkgames.com/privacy-policy");
}

// Starts from a frozen and muted game, because the wait could not run out at a time scale of 0.
// With a wait of 1.5 seconds, the splash is still up after about 1.3 and gone after about 1.7,
// while the progress file already exists after the first frame.
TEST_F(MenusTest, TheSplashLoadsTheProgressThenTheMainMenuAfterItsWaitTime) {
    Time::timeScale = 0.f;  // as a gameplay outcome leaves it
    AudioListener::pause = true;
    ASSERT_TRUE(t.engine().scenes().LoadNow("SplashScreen"));
    t.Step();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(bool(AudioListener::pause));
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_TRUE(std::filesystem::exists(t.dataDir() + "/SavedGame.json")) << "written before the main menu";
    EXPECT_TRUE(log.Contains("[info] New Game Creation Successful --> " + t.dataDir() + "/SavedGame.json"));
    t.RunFor(1.3f);
    EXPECT_EQ(SceneName(), "SplashScreen");
    t.RunFor(0.4f);
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_TRUE(GameObject::Find("MainMenu-SFX")) << "the menu music survives the load";
}

TEST_F(MenusTest, ProgressIsLoadedOncePerRun) {
    ASSERT_TRUE(t.engine().scenes().LoadNow("SplashScreen"));
    t.Step();
    // The value never reaches the file, so it serves as a marker: reading the progress again on
    // the second splash would replace 42 with the saved amount.
    SaveData::Instance->Coins = 42;  // in memory only: a second first-load would lose it
    ASSERT_TRUE(t.engine().scenes().LoadNow("SplashScreen"));
    t.Step();
    EXPECT_EQ(SaveData::Instance->Coins, 42);
}

// Consent lives in the settings and progress in SavedGame.json. Deleting the file and replacing
// the object in memory therefore wipes the progress but leaves the answer, and the consent scene
// passes straight on.
TEST_F(MenusTest, ResettingTheProgressDoesNotBringTheConsentBack) {
    Settings::SetInt("LinkTrue", 1);
    ASSERT_TRUE(t.engine().scenes().LoadNow("SplashScreen"));
    t.Step();
    std::filesystem::remove(t.dataDir() + "/SavedGame.json");
    SaveData::Instance = std::make_unique<SaveData>();
    ASSERT_TRUE(t.engine().scenes().LoadNow("Consent"));
    t.Step(2);
    EXPECT_EQ(SceneName(), "SplashScreen");
}

}  // namespace
