// The level-selection screen's controller: gathers the level buttons under LevelsPanel, orders them
// by the number each is named after, opens those the progress allows and, on a tap, records the
// level and loads the next scene behind the loading screen. Start sets up; Update follows the load
// and the back key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "session/Scenes.h"

class Velk_LevelSelection : public engine::Component {
public:
    Scenes PreviousScene = Scenes::MainMenu;        // loaded by the back button and the back key
    Scenes NextScene = Scenes::PlayerSelection;     // loaded once a level is chosen
    bool Locked = true;                             // gate the levels by the player's progress
    int PlayableLevels = 6;                         // levels that exist for play, >= 0
    engine::Ref<engine::GameObject> LoadingScreen;  // shown while the next scene loads
    engine::Ref<engine::GameObject> LevelsPanel;    // parent of the level buttons
    engine::Ref<engine::Image> FillBar;             // loading progress, fill amount 0..1
    engine::Ref<engine::AudioSource> ButtonClick;   // click sound of every level button
    int SequenceID = 0;                             // advertising placement number of this screen
    bool LoadingSequence = false;                   // pause kLoadingPause seconds before loading
    int LoadingSequenceID = 0;                      // advertising placement number of that pause
    std::vector<engine::Button*> LevelButtons;      // level order: position i is level i + 1
    std::shared_ptr<engine::AsyncOperation> async;  // the running load, empty until a level is chosen

    void Start() override;
    void Update() override;

    void InitializeGame();
    void CacheButtons();
    void LevelsInit();
    void PlayLevel(int level);
    engine::Sequence LevelStart();
    void BackBtn();
    void ShowAds(int id, std::string SceneName);

    static constexpr const char* kScreenName = "LevelSelection";

    FIELDS(Velk_LevelSelection, PreviousScene, NextScene, Locked, PlayableLevels, LoadingScreen, LevelsPanel,
           FillBar, ButtonClick, SequenceID, LoadingSequence, LoadingSequenceID)
    METHODS(Velk_LevelSelection, InitializeGame, CacheButtons, LevelsInit, PlayLevel, BackBtn)
};
