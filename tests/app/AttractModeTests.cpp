// Attract mode on the real content, in-process at a fixed 60 frames per second: a minute idle on
// the main menu starts the demo, any person's input before then restarts the count, any input
// during the demo brings back the main menu, and a demo that wins a level leaves the player's save
// file, settings file and session exactly as they were.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "AttractMode.h"
#include "RegisterTypes.h"
#include "ScriptRunner.h"
#include "TestKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/Time.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/InputLayer.h"
#include "platform/io/Paths.h"
#include "platform/io/Settings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/Velk_SaveLoad.h"

namespace {

using engine::GameObject;

constexpr float kFrame = 1.f / 60.f;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A player who has played for a while: three levels open, coins, a second robot bought and chosen,
// and settings of their own; the game sits on the main menu.
class AttractModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        GameManager::ResetForTests();
        engine::Time::timeScale = 1.f;
        engine::Random::InitState(1);
        t.engine().scenes().SetBuildList({"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});

        SaveData::Instance = std::make_unique<SaveData>();
        SaveData& progress = *SaveData::Instance;
        progress.Level = 3;
        progress.Coins = 4321;
        progress.Robots[1] = true;
        progress.LevelReward[0] = progress.LevelReward[1] = true;
        ASSERT_TRUE(Velk_SaveLoad::SaveProgress());
        GameManager& gm = GameManager::Instance();
        gm.Initialized = true;
        gm.CurrentLevel = 3;
        gm.CurrentPlayer = 1;
        gm.SessionAd = true;
        engine::Settings::SetInt("LinkTrue", 1);
        engine::Settings::SetInt("bazokaActivated", 1);

        ASSERT_TRUE(t.engine().scenes().LoadNow("MainMenu"));
        attract.emplace();  // the menu starts in the first frame, as at the start of a run
    }
    void TearDown() override {
        attract.reset();
        engine::Time::timeScale = 1.f;
    }

    // One frame as the game runs it: input events first, then the attract mode's tick, then the frame.
    void Frame() {
        attract->Tick();
        t.Step(1, kFrame);
    }
    void Play(float seconds) {
        for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) Frame();
    }
    // Plays until `done` holds, at most `seconds`; false when it never did.
    template <class F>
    bool PlayUntil(F done, float seconds) {
        for (int i = 0, n = int(seconds / kFrame); i < n; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    std::string SceneName() { return t.engine().scenes().activeScene()->name(); }
    void Dispatch(const SDL_Event& e) { t.engine().DispatchSdlEvent(e); }
    // The session and progress as `dump` shows them.
    nlohmann::json PlayersState() {
        auto all = nlohmann::json::parse(app::DumpState());
        return {{"GameManager", all["GameManager"]}, {"SaveData", all["SaveData"]}};
    }
    GameObject* Label() { return GameObject::Find(app::AttractMode::kLabelName); }
    // Where a finger lands on the object's middle, as SDL gives it (fractions, top-left origin).
    SDL_Event FingerOn(const std::string& path, Uint32 type) {
        std::string error;
        GameObject* g = engine::FindObjectByPath(path, error);
        EXPECT_TRUE(g) << error;
        auto& layout = t.engine().GetService<engine::UiLayout>();
        layout.Layout();
        const engine::Vector2 c = g ? g->GetComponent<engine::RectTransform>()->screenRect().center() : engine::Vector2{};
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = c.x / layout.screenWidth();
        e.tfinger.y = 1.f - c.y / layout.screenHeight();
        return e;
    }

    testkit::TestEngine t;
    testkit::LogCapture log;
    std::optional<app::AttractMode> attract;
};

TEST_F(AttractModeTest, DoesNotStartBeforeAMinuteIdleOnTheMainMenuAndStartsAtAMinute) {
    const double from = engine::Time::unscaledTime;
    while (engine::Time::unscaledTime - from < 60.0 - kFrame / 2) {
        Frame();
        ASSERT_FALSE(attract->playing()) << "started after " << engine::Time::unscaledTime - from << " s";
    }
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_FALSE(Label());
    EXPECT_NEAR(attract->idleSeconds(), 60.0, kFrame);

    Frame();
    ASSERT_TRUE(attract->playing());
    EXPECT_TRUE(log.Contains("[info] Demo: attract mode after 60 s without input"));
    GameObject* label = Label();
    ASSERT_TRUE(label);
    std::string error;
    GameObject* text = engine::FindObjectByPath(std::string(app::AttractMode::kLabelName) + "/Band/Text", error);
    ASSERT_TRUE(text) << error;
    EXPECT_TRUE(text->activeInHierarchy());
    EXPECT_EQ(text->GetComponent<engine::Text>()->text, "DEMO - tap to play");

    // The bot works the menu as a person would: Play leads on to the level selection.
    ASSERT_TRUE(PlayUntil([&] { return SceneName() == "LevelSelection"; }, 5.f));
    EXPECT_TRUE(Label()) << "the label stays over every scene of the demo";
}

TEST_F(AttractModeTest, WatchingTheIdleMenuAllocatesNothing) {
    Play(1.f);
    testkit::AllocationCounter counter(/*start=*/false);
    for (int i = 0; i < 600; ++i) {
        counter.Resume();
        attract->Tick();
        counter.Pause();
        t.Step(1, kFrame);
    }
    EXPECT_FALSE(attract->playing());
    EXPECT_EQ(counter.count(), 0);
}

TEST_F(AttractModeTest, OnlyTheMainMenuGoesIdle) {
    ASSERT_TRUE(t.engine().scenes().LoadNow("LevelSelection"));
    Play(130.f);
    EXPECT_FALSE(attract->playing());
    EXPECT_EQ(SceneName(), "LevelSelection");
    EXPECT_EQ(attract->idleSeconds(), 0.0);
    // Back on the menu the minute starts from its entry, not from the start of the run.
    ASSERT_TRUE(t.engine().scenes().LoadNow("MainMenu"));
    Play(59.f);
    EXPECT_FALSE(attract->playing());
    Play(1.1f);
    EXPECT_TRUE(attract->playing());
}

SDL_Event Event(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST_F(AttractModeTest, APersonsInputOnTheMenuRestartsTheMinuteWhatNoHandMadeDoesNot) {
    struct Case {
        const char* what;
        SDL_Event event;
        bool isUse;
    };
    std::vector<Case> cases;
    SDL_Event key = Event(SDL_KEYDOWN);
    key.key.keysym.sym = SDLK_a;
    cases.push_back({"a key", key, true});
    SDL_Event moved = Event(SDL_MOUSEMOTION);
    moved.motion.xrel = 3;
    cases.push_back({"the mouse moved", moved, true});
    SDL_Event still = Event(SDL_MOUSEMOTION);
    cases.push_back({"a mouse event without movement", still, false});
    SDL_Event click = Event(SDL_MOUSEBUTTONDOWN);
    click.button.button = SDL_BUTTON_RIGHT;
    cases.push_back({"a mouse button", click, true});
    SDL_Event wheel = Event(SDL_MOUSEWHEEL);
    wheel.wheel.y = 1;
    cases.push_back({"the mouse wheel", wheel, true});
    SDL_Event finger = Event(SDL_FINGERDOWN);
    finger.tfinger.x = finger.tfinger.y = 0.05f;
    cases.push_back({"a touch", finger, true});
    SDL_Event pad = Event(SDL_CONTROLLERBUTTONDOWN);
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    cases.push_back({"a gamepad button", pad, true});
    SDL_Event stick = Event(SDL_CONTROLLERAXISMOTION);
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.value = 20000;
    cases.push_back({"a gamepad stick pushed", stick, true});
    SDL_Event rest = stick;
    rest.caxis.value = 900;
    cases.push_back({"a gamepad stick at rest", rest, false});
    SDL_Event window = Event(SDL_WINDOWEVENT);
    window.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    cases.push_back({"a window event", window, false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(t.engine().scenes().LoadNow("MainMenu"));
        Play(40.f);
        Dispatch(c.event);
        Play(20.1f);  // a minute since the menu came
        EXPECT_EQ(attract->playing(), !c.isUse);
        if (c.isUse) {
            Play(39.f);
            EXPECT_FALSE(attract->playing()) << "59 s after the input";
            Play(1.1f);
            EXPECT_TRUE(attract->playing()) << "60 s after the input";
        }
        // Whatever happened, the next case starts from a quiet menu again.
        SDL_Event end = Event(SDL_KEYUP);
        end.key.keysym.sym = SDLK_a;
        Dispatch(end);
        Frame();
        ASSERT_FALSE(attract->playing());
        ASSERT_EQ(SceneName(), "MainMenu");
    }
}

TEST_F(AttractModeTest, AScriptsTapCountsAsAPersonsInputTheBotsTapsDoNot) {
    Play(40.f);
    app::ScriptRunner script;
    std::string error;
    ASSERT_TRUE(script.LoadText("tap 5 5\n", error)) << error;
    script.Tick();
    Play(20.1f);
    EXPECT_FALSE(attract->playing());
    Play(40.f);
    ASSERT_TRUE(attract->playing());
    // The bot taps Play and works the sticks; none of that is use, so the demo plays on.
    const uint64_t uses = t.engine().GetService<engine::DeviceInput>().uses();
    ASSERT_TRUE(PlayUntil([&] { return SceneName() == "GamePlay"; }, 30.f));
    Play(5.f);
    EXPECT_TRUE(attract->playing());
    EXPECT_EQ(t.engine().GetService<engine::DeviceInput>().uses(), uses);
}

TEST_F(AttractModeTest, ATouchDuringTheDemoBringsBackTheMainMenuAndPressesNothingThere) {
    // Where the menu's Play button is: the touch that ends the demo lands there.
    const SDL_Event down = FingerOn("Canvas/Play", SDL_FINGERDOWN);
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    Play(60.1f);
    ASSERT_TRUE(attract->playing());
    ASSERT_TRUE(PlayUntil([&] { return SceneName() == "GamePlay"; }, 30.f));
    Play(8.f);  // in the fight: the stick pushed, the trigger pulled now and then

    Dispatch(down);
    Frame();
    EXPECT_FALSE(attract->playing());
    EXPECT_EQ(SceneName(), "MainMenu");
    EXPECT_FALSE(Label());
    EXPECT_TRUE(log.Contains("[info] Demo: a control was used; back to the main menu"));
    Dispatch(up);  // a use as well: the idle minute counts from here
    Play(2.f);
    EXPECT_EQ(SceneName(), "MainMenu") << "the touch that ended the demo did not press Play";
    auto& sticks = engine::LayerOf(engine::InputLayerId::Virtual);
    EXPECT_EQ(sticks.GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(sticks.GetAxis("Vertical"), 0.f);
    EXPECT_FALSE(sticks.GetButton("FireBullets"));
    EXPECT_FALSE(sticks.GetButton("Jump"));
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    // And the menu goes idle again.
    Play(57.f);
    EXPECT_FALSE(attract->playing());
    Play(1.1f);
    EXPECT_TRUE(attract->playing());
}

TEST_F(AttractModeTest, ADemoThatWinsALevelLeavesThePlayersSaveSettingsAndSessionAsTheyWere) {
    Frame();  // the menu has started: its music plays, the coins are shown
    const std::string playersFolder = engine::Paths::DataDir();
    const std::string saveFile = Velk_SaveLoad::GetSavePath();
    const std::string settingsFile = engine::Paths::Join(playersFolder, "settings.json");
    const std::string saveBefore = Slurp(saveFile);
    const std::string settingsBefore = Slurp(settingsFile);
    ASSERT_FALSE(saveBefore.empty());
    ASSERT_FALSE(settingsBefore.empty());
    const nlohmann::json before = PlayersState();
    const SaveData* record = SaveData::Instance.get();

    Play(60.1f - kFrame);
    ASSERT_TRUE(attract->playing());
    // The demo plays a new game of its own, saved elsewhere.
    const std::string demoFolder = engine::Paths::DataDir();
    EXPECT_NE(demoFolder, playersFolder);
    EXPECT_EQ(SaveData::Instance->Level, 1);
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 1);
    EXPECT_FALSE(GameManager::Instance().SessionAd);
    // The bot retries a lost level; within five minutes it has won one.
    auto won = [&] {
        for (const std::string& l : log.lines())
            if (l.rfind("[info] Demo: level ", 0) == 0 && l.find(" won after ") != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(PlayUntil(won, 300.f)) << [&] {
        std::string all;
        for (auto& l : log.lines()) all += l + "\n";
        return all;
    }();
    // Past the win delay: the demo's level has been paid and saved.
    ASSERT_TRUE(PlayUntil([&] { return SaveData::Instance->Coins >= 1000; }, 15.f));
    EXPECT_GE(SaveData::Instance->Level, 2);
    EXPECT_EQ(nlohmann::json::parse(Slurp(engine::Paths::Join(demoFolder, "SavedGame.json")))["Level"],
              SaveData::Instance->Level);
    EXPECT_EQ(Slurp(saveFile), saveBefore) << "nothing was written to the player's save while the demo played";

    SDL_Event key = Event(SDL_KEYDOWN);
    key.key.keysym.sym = SDLK_SPACE;
    Dispatch(key);
    Frame();  // the demo ends before this frame; the main menu starts in it
    ASSERT_FALSE(attract->playing());
    ASSERT_EQ(SceneName(), "MainMenu");

    EXPECT_EQ(Slurp(saveFile), saveBefore);
    EXPECT_EQ(Slurp(settingsFile), settingsBefore);
    EXPECT_EQ(PlayersState(), before);
    EXPECT_EQ(SaveData::Instance.get(), record) << "the player's own record is back, not a copy";
    EXPECT_EQ(engine::Paths::DataDir(), playersFolder);
    EXPECT_EQ(engine::Settings::GetInt("bazokaActivated"), 1);
    EXPECT_FALSE(std::filesystem::exists(demoFolder)) << "the demo's folder is removed";
    // The menu shows the player's coins again, and its music plays again (the demo's level stopped it).
    std::string error;
    GameObject* coins = engine::FindObjectByPath("Canvas/CoinPanel/Coins", error);
    ASSERT_TRUE(coins) << error;
    EXPECT_EQ(coins->GetComponent<engine::Text>()->text, "4321");
    GameObject* music = GameObject::Find("MainMenu-SFX");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(log.Count("[warning] Save file modification detected, Resetting your progress !"), 0);
}

}  // namespace
