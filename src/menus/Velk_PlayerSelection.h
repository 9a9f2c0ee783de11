// The robot-selection screen's controller: shows one robot at a time (model, stat bars, price),
// buys robots with coins (saved at once) and plays an owned one: records it and loads the next
// scene behind the loading screen. Start sets up; Update follows the load.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "menus/PlayerSelectionRecords.h"
#include "platform/core/AsyncOperation.h"
#include "platform/core/Component.h"
#include "session/Scenes.h"

class Velk_PlayerSelection : public engine::Component {
public:
    engine::Ref<engine::GameObject> BuyBtn;    // carries the Buy button; its first child the price label
    engine::Ref<engine::Text> coins;           // the coin balance
    engine::Ref<engine::GameObject> players;   // the robots' display, hidden when Play is pressed
    Scenes PreviousScene = Scenes::LevelSelection;  // loaded by the back button
    Scenes NextScene = Scenes::GamePlay;             // loaded by Play
    Selection_Elements Selection_UI;
    std::vector<PlayerAttributes> Players;     // browsing order = robot numbers
    int SequenceID = 0;                        // advertising placement number of this screen
    bool LoadingSequence = false;              // pause before loading
    int LoadingSequenceID = 0;                 // advertising placement number of that pause
    std::shared_ptr<engine::AsyncOperation> async;  // the running load, empty until Play
    int current = 0;                           // robot number on show

    void Start() override;
    void Update() override;

    void InitializeGame();
    void GetPlayerInfo();
    void CheckCoins();
    void Previous();
    void Next();
    void Buy();
    void PlayLevel();
    engine::Sequence LevelStart();
    void BackBtn();
    void ShowAds(int id, std::string SceneName);

    static constexpr const char* kScreenName = "PlayerSelection";

    FIELDS(Velk_PlayerSelection, BuyBtn, coins, players, PreviousScene, NextScene, Selection_UI, Players, SequenceID,
           LoadingSequence, LoadingSequenceID)
    METHODS(Velk_PlayerSelection, InitializeGame, GetPlayerInfo, CheckCoins, Previous, Next, Buy, PlayLevel, BackBtn)
};
