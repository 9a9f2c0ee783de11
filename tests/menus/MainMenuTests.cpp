// The main menu: progress loaded once, music started once per visit after a level, the balance,
// the store links, the exit dialogue on the Android back key and the progress reset.
#include <filesystem>

#include "MenuTestKit.h"
#include "menus/DontDestroyAudio.h"
#include "menus/Velk_MainMenu.h"
#include "platform/app/Application.h"
#include "platform/app/UrlOpener.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/input/DeviceInput.h"
#include "platform/io/File.h"

namespace {

using namespace engine;
using menukit::MenuTest;

// Builds a main menu whose music object carries DontDestroyAudio, then loads, leaves and re-enters
// it through the scene manager. Every load of the menu builds another "MainMenu-SFX", so the tests
// can see whether copies pile up beside the kept one. Whether the music starts depends on
// GameManager's SeesionOver flag, and the balance comes from SaveData, both of which outlive a
// scene. MusicPlays() counts all plays since the engine started, so expected counts add up over
// several visits.
class MainMenuTest : public MenuTest {
public:
    MainMenuTest() {
        music = AudioClip::FromSamples("menu_music", std::vector<float>(44100, 0.1f), 44100, 1);
        builders["MainMenu"] = [this](Scene& s) {
            GameObject* canvas = Canvas(s);
            GameObject* sfx = s.CreateObject("MainMenu-SFX");
            auto* src = sfx->AddComponent<AudioSource>();
            src->clip = music;
            src->loop = true;
            // The source doesn't start by itself, so each counted play comes from the menu's own
            // code.
            src->playOnAwake = false;
            sfx->AddComponent<DontDestroyAudio>();
            auto* menu = s.CreateObject("MainMenuController")->AddComponent<Velk_MainMenu>();
            menu->bgm = sfx;
            menu->coins = MakeText(s, "Coins", canvas);
            menu->HelpScreen = Element(s, "HelpScreen", canvas);
            menu->ExitDialogue = Element(s, "ExitDialogue", canvas);
        };
        builders["LevelSelection"] = [](Scene&) {};
    }
    Velk_MainMenu* Menu() { return Find<Velk_MainMenu>(); }
    int MusicPlays() {
        int n = 0;
        for (auto& p : te.engine().GetService<AudioSystem>().plays()) n += p.clip == "menu_music";
        return n;
    }
    std::shared_ptr<AudioClip> music;
};

TEST_F(MainMenuTest, AFirstStartLoadsTheProgressStartsTheMusicAndShowsTheBalance) {
    // Leaves only the file behind, so the balance of 1234 below proves that the menu read it from
    // disk.
    SaveProgress(2, 1234);
    Time::timeScale = 0.f;  // as a level's outcome leaves the game
    AudioListener::pause = true;
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_TRUE(log.Contains("[info] Game Load Successful --> " + te.dataDir() + "/SavedGame.json"));
    EXPECT_EQ(Menu()->coins->text, "1234");
    EXPECT_EQ(MusicPlays(), 1);
    // The flag is set once the music has started, and while it stays set a return to the menu
    // doesn't start the music again.
    EXPECT_TRUE(GameManager::Instance().SeesionOver);
    EXPECT_FALSE(GameManager::Instance().inLevel);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(bool(AudioListener::pause));
    EXPECT_FALSE(Menu()->HelpScreen->activeSelf());
    EXPECT_FALSE(Menu()->ExitDialogue->activeSelf());
}

TEST_F(MainMenuTest, TheMusicStartsOncePerVisitAfterALevelAndNoCopyPilesUp) {
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    // To the level selection and back: the kept music plays on, nothing restarts it.
    te.engine().scenes().LoadScene("LevelSelection");
    te.Step(2);
    te.engine().scenes().LoadScene("MainMenu");
    te.Step(2);
    EXPECT_EQ(MusicPlays(), 1);
    int kept = 0;
    // An object already marked for destruction can still be in the scene's list, so a copy on its
    // way out isn't counted.
    for (GameObject* g : te.engine().scenes().persistentScene().objects()) kept += g->name == "MainMenu-SFX" && !g->destroyRequested();
    EXPECT_EQ(kept, 1) << "re-entering the menu keeps one music object";

    // A level start clears the flag and removes the kept music; the next visit starts it again.
    GameManager::Instance().SeesionOver = false;
    Destroy(GameObject::Find("MainMenu-SFX"));
    // Lets the destruction take place before the menu builds a new music object of the same name.
    te.Step();
    te.engine().scenes().LoadScene("MainMenu");
    te.Step(2);
    // One play from the first visit and one from this one.
    EXPECT_EQ(MusicPlays(), 2);
}

TEST_F(MainMenuTest, ProgressIsLoadedOnlyByTheFirstScene) {
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    // The file doesn't hold this value, so a second load from disk would replace it and the
    // balance would not read 77.
    SaveData::Instance->Coins = 77;  // in memory only
    te.engine().scenes().LoadScene("MainMenu");
    te.Step(2);
    EXPECT_EQ(Menu()->coins->text, "77");
}

struct BackKeyCase {
    RuntimePlatform platform;
    bool shows;
};
class MainMenuBackKey : public MainMenuTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(MainMenuBackKey, HoldingEscapeOpensTheExitDialogueOnlyOnAndroid) {
    Application::SetPlatform(GetParam().platform);
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    auto& keys = te.engine().GetService<DeviceInput>();
    // The key counts as held until the matching false is queued, so it is still down in the next
    // step.
    keys.QueueKey(KeyCode::Escape, true);
    te.Step();
    EXPECT_EQ(Menu()->ExitDialogue->activeSelf(), GetParam().shows);
    // Still held: closing the dialogue does not keep it closed.
    Menu()->ExitDialogue->SetActive(false);
    // On Android the menu looks at whether the key is down, not at the moment it was pressed, so
    // the dialogue opens again. On desktop it stays closed.
    te.Step();
    EXPECT_EQ(Menu()->ExitDialogue->activeSelf(), GetParam().shows);
    keys.QueueKey(KeyCode::Escape, false);
    te.Step();
    Menu()->ExitDialogue->SetActive(false);
    te.Step();
    EXPECT_FALSE(Menu()->ExitDialogue->activeSelf()) << "released: the dialogue stays as left";
}
INSTANTIATE_TEST_SUITE_P(Platforms, MainMenuBackKey,
                         ::testing::Values(BackKeyCase{RuntimePlatform::Android, true},
                                           BackKeyCase{RuntimePlatform::LinuxPlayer, false}));

TEST_F(MainMenuTest, ResetLeavesADefaultRecordOnDiskAndTheSessionAlone) {
    // Level, coins and robots all differ from the defaults, so each check below can fail if its
    // field isn't reset.
    SaveProgress(5, 900, {true, true, false, true});
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    GameManager::Instance().CurrentLevel = 4;
    GameManager::Instance().CurrentPlayer = 3;
    Menu()->ResetSaveData();
    // FileRecord() loads the file into a temporary record and then puts the live one back, so the
    // later check of SaveData::Instance still sees what the reset left in memory.
    SaveData file = FileRecord();
    EXPECT_EQ(file.Level, 1);
    EXPECT_EQ(file.Coins, 0);
    EXPECT_EQ(file.Robots, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    EXPECT_EQ(Menu()->coins->text, "0");
    // The chosen level and robot belong to the session, not to the progress, and keep their
    // values.
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 4);
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 3);
    EXPECT_TRUE(log.Contains("[info] New Game Creation Successful --> " + te.dataDir() + "/SavedGame.json"));
}

TEST_F(MainMenuTest, ResetWithoutASaveFileStillWritesAFreshOne) {
    ASSERT_TRUE(Load("MainMenu"));
    te.Step();
    // A missing file is no error for remove, so the test holds whether or not the menu's load had
    // written one.
    std::filesystem::remove(te.dataDir() + "/SavedGame.json");
    Menu()->ResetSaveData();
    EXPECT_TRUE(std::filesystem::exists(te.dataDir() + "/SavedGame.json"));
}

}  // namespace
