// A gameplay scene built in code for the level tests: a level controller with six levels, its
// panels, labels, sounds and level roots, loaded through the scene manager under the name
// "GamePlay" so that retry, next level and main menu really load scenes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestKit.h"
#include "level/LevelRecords.h"
#include "level/VelkDemo.h"
#include "level/Velk_GameController.h"
#include "platform/audio/AudioSystem.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

namespace levelkit {

// Frame length of every level test: exact in binary, so a second is exactly four frames.
constexpr float kFrame = 0.25f;

struct LevelSpec {
    int objectives = 1;
    bool markers = true;  // each objective has a FinishPoint
    bool timeBased = false;
    int minutes = 0, seconds = 0;
    bool giveReward = false;
    std::vector<Reward_Data> bands;
    std::vector<std::string> instructions;  // empty: "Objective L.i" for each
    int items = 0;                          // items with spawn points under the level root
};

struct Options {
    std::vector<LevelSpec> levels = std::vector<LevelSpec>(6);
    float winDelay = 2.f;
    float looseDelay = 1.f;
    bool reasonBased = true;
    std::vector<std::string> reasons{"You were destroyed"};
    bool menuMusic = false;  // a "MainMenu-SFX" object left over from the menus
    std::function<void(Velk_GameController&)> tweak;  // last word on the authored fields
};

// What the tests look at in the scene last built.
struct Gameplay {
    Velk_GameController* controller = nullptr;
    VelkDemo* demo = nullptr;
    engine::GameObject *sfxController = nullptr, *levelComplete = nullptr, *finalComplete = nullptr,
                       *levelFailed = nullptr, *reasonObject = nullptr, *gameExit = nullptr, *pauseMenu = nullptr,
                       *helpScreen = nullptr, *loadingScreen = nullptr, *timer = nullptr, *countDown = nullptr,
                       *canvasBG = nullptr, *stars = nullptr;
    engine::Text *timerTxt = nullptr, *instruction = nullptr, *gameOverText = nullptr, *rewardtxt = nullptr,
                 *bonusRewrd = nullptr, *totalRewrd = nullptr;
    engine::Image* gameOverLogo = nullptr;
    std::vector<engine::Ref<engine::GameObject>> roots, controls, music, menuMusic;
    std::vector<std::vector<engine::GameObject*>> markers;  // per level, per objective (null: none)
    std::vector<std::vector<engine::GameObject*>> items, spawnPoints;
    std::shared_ptr<engine::AudioClip> winClip, looseClip;
    std::shared_ptr<engine::Sprite> reasonIcon;
};

class LevelTest : public ::testing::Test {
protected:
    LevelTest();
    ~LevelTest() override;

    // Starts the gameplay scene on `level` and runs its first frame (start-up and the first tick).
    void Play(int level);
    // Runs frames of kFrame for `seconds` of real time.
    void Run(float seconds);
    std::string ActiveScene();
    SaveData& Save();
    GameManager& Session();
    engine::AudioSystem& Audio();
    // Plays of `clip` recorded by the audio system so far.
    int PlaysOf(const std::shared_ptr<engine::AudioClip>& clip);

    testkit::TestEngine t;
    testkit::LogCapture log;
    Options options;
    Gameplay g;
    int gameplayLoads = 0;
};

}  // namespace levelkit
