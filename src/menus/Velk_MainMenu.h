// The main menu's controller: loads the progress if no scene has yet, starts the menu music once
// per visit after a level, shows the coin balance and answers the menu's buttons (play, rate,
// more games, exit, progress reset). Start sets the screen up; Update watches the back key.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "session/Scenes.h"

class Velk_MainMenu : public engine::Component {
public:
    engine::Ref<engine::GameObject> bgm;           // carries the menu music's AudioSource
    Scenes NextScene = Scenes::LevelSelection;     // loaded by Play
    engine::Ref<engine::GameObject> HelpScreen;    // help panel, hidden at start
    engine::Ref<engine::GameObject> ExitDialogue;  // exit confirmation, hidden at start
    int SequenceID = 0;                            // advertising placement number of this screen
    engine::Ref<engine::Text> coins;               // the coin balance

    void Start() override;
    void Update() override;

    void InitializeGame();
    void UpdateCurrency();
    void InitializeUI();
    void PlayBtn();
    void ShowRateUs();
    void MoreFunBtn();
    void Exit();
    void ResetSaveData();
    void ShowAds(int id);

    static constexpr const char* kScreenName = "MainMenu";

    FIELDS(Velk_MainMenu, bgm, NextScene, HelpScreen, ExitDialogue, SequenceID, coins)
    METHODS(Velk_MainMenu, InitializeGame, UpdateCurrency, InitializeUI, PlayBtn, ShowRateUs, MoreFunBtn, Exit,
            ResetSaveData, ShowAds)
};
