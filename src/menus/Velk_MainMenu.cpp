/*
 * Prepares the menu from the shared GameManager and SaveData, then serves its buttons. Start makes
 * sure progress is loaded before UpdateCurrency reads the balance. The store buttons read the
 * configuration afresh on each tap and do nothing when it yields no link.
 */
#include "menus/Velk_MainMenu.h"

#include "menus/MenuCommon.h"
#include "menus/StoreLinks.h"
#include "menus/Velk_AdsManager.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "session/FirstLoad.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/Velk_SaveLoad.h"

void Velk_MainMenu::Start() {
    ResumeGameTimeAndAudio();
    GameManager& gm = GameManager::Instance();
    if (!gm.Initialized) InitializeGame();
    // The flag lives in GameManager, not in this component, so while it stays true a later Start
    // does not play the music again.
    if (!gm.SeesionOver) {
        gm.SeesionOver = true;
        if (bgm)
            if (auto* music = bgm->GetComponent<engine::AudioSource>()) music->Play();
    }
    UpdateCurrency();
    InitializeUI();
    gm.inLevel = false;
}

void Velk_MainMenu::Update() {
    // Runs on every frame the key is held; activating the dialogue again changes nothing.
    if (AndroidBackKeyHeld() && ExitDialogue) ExitDialogue->SetActive(true);
}

// The :: reaches the free function of the same name rather than recursing.
void Velk_MainMenu::InitializeGame() { ::InitializeGame(); }

void Velk_MainMenu::UpdateCurrency() {
    // Leaves the label as it is when no save data exists.
    if (coins && SaveData::Instance) coins->text = CoinFigure(SaveData::Instance->Coins);
}

void Velk_MainMenu::InitializeUI() {
    if (HelpScreen) HelpScreen->SetActive(false);
    if (ExitDialogue) ExitDialogue->SetActive(false);
}

void Velk_MainMenu::PlayBtn() { LoadMenuScene(NextScene); }

void Velk_MainMenu::ShowRateUs() {
    // The running application's own identifier serves as the listing's bundle id.
    const std::string url = StoreLinks::Listing(StoreLinks::Read(), engine::Application::identifier());
    if (!url.empty()) StoreLinks::OpenWeb(url);
}

void Velk_MainMenu::MoreFunBtn() {
    const std::string url = StoreLinks::Developer(StoreLinks::Read());
    if (!url.empty()) StoreLinks::OpenWeb(url);
}

void Velk_MainMenu::Exit() { engine::Application::Quit(); }

void Velk_MainMenu::ResetSaveData() {
    // The order matters: stored progress is deleted before LoadProgress runs, or the old values
    // could be loaded straight into the new SaveData. The new object must also exist before
    // UpdateCurrency, which skips a null one.
    SaveData::Instance.reset();
    Velk_SaveLoad::DeleteProgress();
    SaveData::Instance = std::make_unique<SaveData>();
    Velk_SaveLoad::LoadProgress();
    // The label would otherwise show the old balance until the menu is next entered.
    UpdateCurrency();
}

void Velk_MainMenu::ShowAds(int id) { Velk_AdsManager::ShowInterstitial(id, kScreenName); }
