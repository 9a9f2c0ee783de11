// The gameplay scene's level controller (on the object tagged "GameController"): Start sets the
// chosen level up; the countdown ticks and the outcome sequence run in the sequence phase.
#pragma once

#include <string>
#include <vector>

#include "level/LevelRecords.h"
#include "session/LevelControllerBase.h"
#include "session/Scenes.h"

class Velk_GameController : public LevelControllerBase {
public:
    // Coin figures of the outcome: per coin picked up, first completion, last playable level.
    static constexpr int kCoinValue = 50;
    static constexpr int kFirstCompletionBonus = 1000;
    static constexpr int kFinalLevelReward = 500;
    static constexpr float kCountdownPeriod = 1.f;    // seconds of game time per tick
    static constexpr float kWarningThreshold = 15.f;  // seconds left at or below which the clock turns red
    static constexpr float kPanelHold = 1.25f;        // real seconds between the outcome panel and the freeze

    engine::Ref<engine::Text> rewardtxt;   // first-completion bonus figure on the completion panel
    engine::Ref<engine::Text> bonusRewrd;  // coins-collected bonus figure
    engine::Ref<engine::Text> totalRewrd;  // total figure
    engine::Ref<engine::GameObject> canvasBG;  // background shown with the completion panel
    engine::Ref<engine::GameObject> stars;     // stars shown on the completion panel
    std::vector<engine::Ref<engine::GameObject>> controls;  // gameplay controls, hidden under the panel
    Scenes PreviousScene = Scenes::SplashScreen;  // loaded by the main-menu button (authored)
    Scenes NextScene = Scenes::SplashScreen;      // loaded by the next-level button (authored)
    Game_Dialogues Game_Elements;
    SFX_Objects SFX_Elements;
    int PlayableLevels = 6;  // level PlayableLevels is the last one, 1..Levels.size()
    std::vector<Level_Data> Levels;  // level n is entry n - 1
    bool ReasonBased = false;        // a loss shows its reason on the failure panel
    std::vector<GameOver> States;    // loss reasons by reason number
    float GameWinDelay = 0.f;        // seconds of game time from completion to its panel, >= 0
    float GameLooseDelay = 0.f;      // seconds of game time from a loss to its panel, >= 0
    int SequenceID = 0;              // advertising placement number of this screen
    int ObjectivesLeft = 0;          // copy of GameManager::Objectives, for inspection
    float LevelTime = 0.f;           // seconds left; counts down on a time-based level

    void Start() override;

    // --- start-up, in the order Start runs them ---
    void Init();
    void InitializeGame();
    void SpecifyCurrentLevel();
    void InitializeLevel();
    void SetItemPosition(engine::GameObject* Item, engine::Transform* Position);
    void ActivateLevel();
    void LevelSpecificDecisions();
    void ActivateFinishPoint();
    void ShowInstruction();
    void InitializeAudio(const std::string& name);

    // --- the running level ---
    void GameTimer();
    void OnLevelCheck(int reasonIndex) override;
    engine::Sequence OnLevelStatus();
    void SetGameOverReason(int reasonIndex);
    void GiveRewards();
    void CalculateRewardAmount(int index);
    void DisableAudio();
    void UpdateLevel();

    // --- buttons of the gameplay screen ---
    void PauseGame();
    void ResumeGame();
    void RetryLevel();
    void NextLevel();
    void MainMenu();
    void ShowAds(int id);
    void ShowOtherAd() {}

    // Read-only views of the working state, for the inspector and tests.
    int playingLevel() const { return currentLevel; }
    int finishCount() const { return FinishCount; }
    bool decided() const { return decided_; }
    const std::string& timeText() const { return time; }
    const std::string& adLabel() const { return adLabel_; }

    FIELDS(Velk_GameController, rewardtxt, bonusRewrd, totalRewrd, canvasBG, stars, controls, PreviousScene,
           NextScene, Game_Elements, SFX_Elements, PlayableLevels, Levels, ReasonBased, States, GameWinDelay,
           GameLooseDelay, SequenceID, TimerPaused, ObjectivesLeft, LevelTime)
    METHODS(Velk_GameController, PauseGame, ResumeGame, RetryLevel, NextLevel, MainMenu, ShowAds, ShowOtherAd)

private:
    // The definition of the level being played; null (logged at start) when Levels has no entry for it.
    const Level_Data* Current() const;
    // Completion figures: the coins this outcome pays and the labels it fills in.
    void PayCompletion();

    int currentLevel = 0;
    int FinishCount = 0;  // objectives made current so far
    bool isTimerEnabled = false;
    engine::Ref<engine::GameObject> AudioSource_Parent;
    engine::Ref<engine::GameObject> FX_AudioSource;
    engine::Ref<engine::GameObject> sound;
    int minutes = 0, seconds = 0;
    std::string time;
    int reward = 0;
    float TimePerct = 0.f;
    int totalReward = 0;

    // Set when the outcome sequence starts; a decided level answers no further report.
    bool decided_ = false;
    std::string adLabel_;
};
