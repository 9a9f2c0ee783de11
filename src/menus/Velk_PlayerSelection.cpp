/*
 * Keeps one index, current, that picks both the robot in Players and its ownership flag in the
 * saved progress. Start makes sure the progress is loaded and then draws; browsing and buying
 * change the index or the progress and redraw through GetPlayerInfo. PlayLevel records the index
 * and starts the sequence behind async, which Update polls to fill the loading bar.
 */
#include "menus/Velk_PlayerSelection.h"

#include "menus/MenuCommon.h"
#include "menus/MenuSceneLoad.h"
#include "menus/Velk_AdsManager.h"
#include "platform/core/Log.h"
#include "session/FirstLoad.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/Velk_SaveLoad.h"

namespace {

// A number outside the saved list counts as not owned, so a list shorter than Players is never
// read past its end: with 3 saved flags, robot 3 gives false.
bool Owned(int robot) {
    const auto& robots = SaveData::Instance->Robots;
    return robot >= 0 && size_t(robot) < robots.size() && robots[size_t(robot)];
}

// Turns a stat into a fill fraction, so 75 fills 0.75 of the bar; an unset bar is skipped.
void SetBar(const engine::Ref<engine::Image>& bar, int stat) {
    if (bar) bar->fillAmount = float(stat) / 100.f;
}

}  // namespace

void Velk_PlayerSelection::Start() {
    ResumeGameTimeAndAudio();
    if (Selection_UI.FillBar) Selection_UI.FillBar->SetValueWithoutNotify(0.f);
    if (Selection_UI.LoadingScreen) Selection_UI.LoadingScreen->SetActive(false);
    // Has to come before the lines below, which dereference SaveData::Instance without a null
    // test.
    if (!GameManager::Instance().Initialized) InitializeGame();
    if (Players.size() > SaveData::Instance->Robots.size())
        engine::Log::Error("Velk_PlayerSelection: " + std::to_string(Players.size()) + " robots on show but the progress knows " +
                           std::to_string(SaveData::Instance->Robots.size()) + "; the others count as not owned");
    GetPlayerInfo();
    CheckCoins();
}

void Velk_PlayerSelection::Update() {
    // Until Play starts a load async is empty, and the bar keeps the zero set in Start.
    if (async && Selection_UI.FillBar) Selection_UI.FillBar->SetValueWithoutNotify(MenuSceneLoad::BarFill(async->progress));
}

// The leading :: picks the free function; without it the method would call itself without end.
void Velk_PlayerSelection::InitializeGame() { ::InitializeGame(); }

// Redraws from current and the saved progress, so it runs after a change to either. With an index
// out of range, or no robots at all, the screen stays as it was.
void Velk_PlayerSelection::GetPlayerInfo() {
    if (current < 0 || size_t(current) >= Players.size()) return;
    for (size_t i = 0; i < Players.size(); ++i)
        if (Players[i].PlayerObject) Players[i].PlayerObject->SetActive(int(i) == current);
    PlayerAttributes& p = Players[size_t(current)];
    SetBar(Selection_UI.Strength_Bar, p.Strength);
    SetBar(Selection_UI.Speed_Bar, p.Speed);
    SetBar(Selection_UI.Combo_Bar, p.Combo);
    SetBar(Selection_UI.Stamina_Bar, p.Stamina);
    if (BuyBtn && !BuyBtn->transform().children().empty())
        if (auto* price = BuyBtn->transform().children()[0]->gameObject().GetComponent<engine::Text>())
            price->text = CoinFigure(p.Price);
    // Locked is derived from the progress on each redraw, so the authored value does not survive
    // for a robot that has been shown.
    if (Owned(current)) {
        p.Locked = false;
        if (Selection_UI.PlayBtn) Selection_UI.PlayBtn->interactable = true;
        if (BuyBtn) BuyBtn->SetActive(false);
    } else {
        p.Locked = true;
        if (Selection_UI.PlayBtn) Selection_UI.PlayBtn->interactable = false;
        if (BuyBtn) {
            // A balance equal to the price is enough. When coins are short the button still shows,
            // but cannot be pressed.
            if (auto* b = BuyBtn->GetComponent<engine::Button>()) b->interactable = SaveData::Instance->Coins >= p.Price;
            BuyBtn->SetActive(true);
        }
    }
    if (Selection_UI.PrevBtn) Selection_UI.PrevBtn->SetActive(current != 0);
    if (Selection_UI.NextBtn) Selection_UI.NextBtn->SetActive(current != int(Players.size()) - 1);
}

void Velk_PlayerSelection::CheckCoins() {
    if (coins) coins->text = CoinFigure(SaveData::Instance->Coins);
}

void Velk_PlayerSelection::Previous() {
    --current;
    GetPlayerInfo();
}

void Velk_PlayerSelection::Next() {
    ++current;
    GetPlayerInfo();
}

void Velk_PlayerSelection::Buy() {
    // The index is used on both lists, so it must fit both; a robot the progress has no flag for
    // is not sold.
    if (current < 0 || size_t(current) >= Players.size() || size_t(current) >= SaveData::Instance->Robots.size()) return;
    SaveData::Instance->Robots[size_t(current)] = true;
    SaveData::Instance->Coins -= Players[size_t(current)].Price;
    // Saved only after both the flag and the balance have changed, so one save follows the
    // complete purchase.
    Velk_SaveLoad::SaveProgress();
    GetPlayerInfo();
    CheckCoins();
}

void Velk_PlayerSelection::PlayLevel() {
    GameManager::Instance().CurrentPlayer = current;
    if (players) players->SetActive(false);
    if (Selection_UI.LoadingScreen) Selection_UI.LoadingScreen->SetActive(true);
    StartSequence(LevelStart());
}

// Holds no co_await, so it runs straight through when called: the ad is requested before
// StartSequence receives the sequence that pauses and loads.
engine::Sequence Velk_PlayerSelection::LevelStart() {
    if (LoadingSequence) ShowAds(LoadingSequenceID, kScreenName);
    return MenuSceneLoad::LoadAfterPause(LoadingSequence, NextScene, async);
}

void Velk_PlayerSelection::BackBtn() { LoadMenuScene(PreviousScene); }

void Velk_PlayerSelection::ShowAds(int id, std::string SceneName) { Velk_AdsManager::ShowInterstitial(id, SceneName); }
