/*
 * Runs one level of the gameplay scene from start-up to its outcome. Start clears the last result,
 * then Init picks the level, prepares and activates it, and starts its countdown if it has one.
 * Progress arrives through OnLevelCheck, which reads the objectives left and the status from
 * GameManager and either moves on to the next objective or decides the level once. A decision
 * starts OnLevelStatus, which waits, shows the outcome panel, saves and stops game time. The
 * button methods pause, resume or load a scene, and the level to play is read from GameManager
 * after the load.
 */
#include "level/Velk_GameController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "menus/Velk_AdsManager.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "session/FirstLoad.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/Velk_SaveLoad.h"

using engine::GameObject;
using engine::Log;

namespace {

// Authored references are required by the scene's design; a missing one is skipped rather than
// dereferenced, so a half-authored scene still plays.
void Show(const engine::Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
void SetText(const engine::Ref<engine::Text>& t, std::string s) {
    if (t) t->text = std::move(s);
}

bool IsLoose() { return GameManager::Instance().GameStatus == "Loose"; }

void Load(const std::string& sceneName) { engine::Engine::Current().scenes().LoadScene(sceneName); }

}  // namespace

// Level numbers count from 1: level 3 is Levels[2]. A number outside the list gives null, which
// callers have to test.
const Level_Data* Velk_GameController::Current() const {
    if (currentLevel < 1 || currentLevel > int(Levels.size())) return nullptr;
    return &Levels[size_t(currentLevel - 1)];
}

// ---------------------------------------------------------------- start-up

void Velk_GameController::Start() {
    auto& gm = GameManager::Instance();
    // A status of "Loose" left over from the last play would stop the countdown and turn the first
    // report into a loss.
    gm.GameStatus.reset();
    gm.coinsCount = 0;
    gm.currentScore = 0;
    if (gm.SeesionOver) gm.SeesionOver = false;

    // PauseGame and OnLevelStatus leave game time at 0 and the listener paused, so a level entered
    // after them needs both running again.
    engine::Application::SetTimeScale(1.f);
    // The menu music survives scene loads; it has no place in a level.
    sound = GameObject::Find("MainMenu-SFX");
    if (sound) engine::Destroy(sound.get());
    engine::AudioListener::pause = false;

    Init();

    engine::Application::SetTargetFrameRate(300);
    engine::Application::SetVSyncCount(0);
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);

    InitializeAudio("FX_AudioSource");
    FX_AudioSource = GameObject::Find("FX_AudioSource");
}

// The order matters: the level number is read first because the later steps look the level up by
// it, and ActivateLevel sets the objective count and the time before LevelSpecificDecisions starts
// the countdown that uses them.
void Velk_GameController::Init() {
    if (!GameManager::Instance().Initialized) InitializeGame();
    SpecifyCurrentLevel();
    InitializeLevel();
    ActivateLevel();
    LevelSpecificDecisions();
}

void Velk_GameController::InitializeGame() { ::InitializeGame(); }

void Velk_GameController::SpecifyCurrentLevel() { currentLevel = GameManager::Instance().CurrentLevel; }

void Velk_GameController::InitializeLevel() {
    engine::Application::SetTimeScale(1.f);
    auto& ui = Game_Elements;
    for (auto* panel : {&ui.LevelComplete, &ui.FinalComplete, &ui.LevelFailed, &ui.GameExit, &ui.LoadingScreen,
                        &ui.PauseMenu, &ui.HelpScreen})
        Show(*panel, false);

    const Level_Data* L = Current();
    if (!L) {
        Log::Error("Level " + std::to_string(currentLevel) + " has no entry in Levels (" +
                   std::to_string(Levels.size()) + " defined)");
        // Start-up goes on without a level: ActivateLevel then removes every level root and sets
        // objectives and time to 0, and no countdown starts.
        return;
    }
    if (!L->Objectives.empty()) {
        for (size_t i = 0; i < L->Objectives.size(); ++i) {
            const Objectives_Info& o = L->Objectives[i];
            Show(o.FinishPoint, false);
            if (o.Instruction.empty())
                Log::Warning("Please write insctruction for Level->" + std::to_string(GameManager::Instance().CurrentLevel) +
                             " Objective->" + std::to_string(i + 1) + " in the inspector !");
        }
    } else {
        Log::Error("No Objectives have been defined in the inspector !");
    }
    for (const ItemSpawner& s : L->Items) SetItemPosition(s.Item.get(), s.SpawnPoint.get());
    if (L->GiveReward && L->RewardLevels.empty()) Log::Error("No Rewards have been defined in the inspector !");
}

void Velk_GameController::SetItemPosition(GameObject* Item, engine::Transform* Position) {
    if (!Item || !Position) return;
    Item->transform().SetPositionAndRotation(Position->position(), Position->rotation());
}

void Velk_GameController::ActivateLevel() {
    // Only the played level's objects stay in the scene: the others are removed, not merely hidden.
    for (size_t i = 0; i < Levels.size(); ++i) {
        GameObject* root = Levels[i].LevelObject.get();
        if (!root) continue;
        if (int(i) + 1 == currentLevel) root->SetActive(true);
        else engine::Destroy(root);
    }
    const Level_Data* L = Current();
    GameManager::Instance().Objectives = L ? int(L->Objectives.size()) : 0;
    ObjectivesLeft = GameManager::Instance().Objectives;
    // 2 minutes and 30 seconds give 150. Without a countdown the value stays as set here, which
    // the reward bands read as 100 percent left.
    LevelTime = L ? float(L->Minutes * 60 + L->Seconds) : 0.f;
}

void Velk_GameController::LevelSpecificDecisions() {
    const Level_Data* L = Current();
    if (L && !L->Objectives.empty()) ActivateFinishPoint();
    isTimerEnabled = L && L->isTimeBased;
    Show(Game_Elements.Timer, isTimerEnabled);
    if (isTimerEnabled) InvokeRepeating([this] { GameTimer(); }, 0.f, kCountdownPeriod, "GameTimer");
}

// FinishCount is the number, from 1, of the objective now shown, and 0 before the first. With two
// objectives, the first call shows entry 0 and leaves the count at 1, the next hides entry 0,
// shows entry 1 and leaves 2, and the last only hides entry 1.
void Velk_GameController::ActivateFinishPoint() {
    const Level_Data* L = Current();
    if (!L) return;
    const int n = int(L->Objectives.size());
    if (FinishCount > 0) {
        const Objectives_Info& previous = L->Objectives[size_t(FinishCount - 1)];
        Show(previous.FinishPoint, false);
        if (FinishCount == n) return;  // the last objective is done: nothing becomes current
    }
    if (FinishCount >= n) return;
    Show(L->Objectives[size_t(FinishCount)].FinishPoint, true);
    ShowInstruction();
}

void Velk_GameController::ShowInstruction() {
    const Level_Data* L = Current();
    if (!L || FinishCount >= int(L->Objectives.size())) return;
    SetText(Game_Elements.InstructionText, L->Objectives[size_t(FinishCount)].Instruction);
    // The count moves on here, not in ActivateFinishPoint, so each call that shows a text uses up
    // one objective; an extra call would leave the earlier marker showing.
    ++FinishCount;
}

void Velk_GameController::InitializeAudio(const std::string& name) {
    GameObject* parent = GameObject::Find("SFXController");
    AudioSource_Parent = parent;
    GameObject* g = scene().CreateObject(name);
    if (parent) {
        g->transform().SetPositionAndRotation(parent->transform().position(), parent->transform().rotation());
        g->transform().SetParent(&parent->transform(), true);
    } else {
        Log::Warning("No object named \"SFXController\": the outcome sounds play from the scene root");
    }
    g->AddComponent<engine::AudioSource>()->priority = 128;
}

// ---------------------------------------------------------------- the running level

void Velk_GameController::GameTimer() {
    if (TimerPaused) return;
    auto& gm = GameManager::Instance();
    // The first run comes without delay and already takes a second off, so a level of 90 seconds
    // shows 01:29 first. Time stands still once no objective is left, which keeps the remaining
    // time for the reward bands.
    if (LevelTime >= 0 && !IsLoose() && gm.Objectives > 0) LevelTime -= 1.f;

    const int whole = int(LevelTime);  // cut toward zero
    minutes = whole / 60;
    seconds = whole % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
    time = buf;
    SetText(Game_Elements.Timer_txt, time);

    if (LevelTime > 0 && LevelTime <= kWarningThreshold) {
        if (Game_Elements.Timer_txt) Game_Elements.Timer_txt->color = engine::Color::Red();
        Show(SFX_Elements.CountDown, true);
        if (gm.Objectives <= 0) Show(SFX_Elements.CountDown, false);
    } else if (LevelTime == 0 && !IsLoose() && gm.Objectives > 0) {
        // Whole steps of 1 from a whole start reach 0 exactly, so the float comparison above
        // holds. Reason 0 is the one reported when time runs out.
        Show(SFX_Elements.CountDown, false);
        GameManager::Instance().GameLoose(0);
    }
}

// GameManager has to hold the new count and status before this runs. Objectives left without a
// loss move the level on to its next one; objectives left with a loss end it as failed; none left
// takes the win path at the end.
void Velk_GameController::OnLevelCheck(int reasonIndex) {
    auto& gm = GameManager::Instance();
    // Before start-up there is no level to decide (and start-up would reset the report anyway).
    if (!started()) {
        Log::Warning("Level report before the level controller started: ignored");
        return;
    }
    ObjectivesLeft = gm.Objectives;
    // The first decision stands: a loss reported during the win delay (an enemy still shooting, a
    // fall into water) or an objective reported after a loss would otherwise run a second outcome
    // over the first one, with a second panel and, after a win, a failure shown on a paid level.
    if (decided_) {
        Log::Info("Level already decided: report ignored");
        return;
    }
    if (gm.Objectives > 0 && !IsLoose()) {
        ActivateFinishPoint();
        return;
    }
    decided_ = true;
    if (gm.Objectives > 0) {
        DisableAudio();
        if (ReasonBased) SetGameOverReason(reasonIndex);
        if (auto* src = FX_AudioSource ? FX_AudioSource->GetComponent<engine::AudioSource>() : nullptr)
            if (SFX_Elements.LevelFailedSFX) src->PlayOneShot(SFX_Elements.LevelFailedSFX);
        StartSequence(OnLevelStatus());
        return;
    }
    const Level_Data* L = Current();
    if (L && !L->Objectives.empty()) ActivateFinishPoint();
    else Log::Warning("No Objectives have been defined in the inspector !");
    if (L && L->GiveReward) GiveRewards();
    DisableAudio();
    if (auto* src = FX_AudioSource ? FX_AudioSource->GetComponent<engine::AudioSource>() : nullptr)
        if (SFX_Elements.LevelCompleteSFX) src->PlayOneShot(SFX_Elements.LevelCompleteSFX);
    StartSequence(OnLevelStatus());
}

void Velk_GameController::SetGameOverReason(int reasonIndex) {
    if (!States.empty() && reasonIndex >= 0 && reasonIndex < int(States.size())) {
        const GameOver& state = States[size_t(reasonIndex)];
        Show(Game_Elements.ReasonObject, true);
        if (Game_Elements.GameOverLogo) Game_Elements.GameOverLogo->sprite = state.Icon;
        SetText(Game_Elements.GameOverText, state.Reason);
    } else {
        Log::Error("Game over reason for index " + std::to_string(reasonIndex) + " does not exist !");
    }
}

void Velk_GameController::GiveRewards() {
    const Level_Data* L = Current();
    if (!L || L->RewardLevels.empty()) {
        Log::Error("No rewards have been defined in the inspector !");
        return;
    }
    for (size_t i = 0; i < L->RewardLevels.size(); ++i) CalculateRewardAmount(int(i));
}

void Velk_GameController::CalculateRewardAmount(int index) {
    const Level_Data* L = Current();
    if (!L || index < 0 || index >= int(L->RewardLevels.size())) return;
    const int total = L->Minutes * 60 + L->Seconds;
    // A level without a total time has no percentage to speak of: it counts as 0.
    TimePerct = total != 0 ? LevelTime / float(total) * 100.f : 0.f;
    // 45 seconds left of 120 are 37.5 percent and count as 37, which fits a band of 30 to 37 since
    // both ends belong to it. The clamp keeps the value within what an int can hold, as converting
    // a float beyond that is undefined.
    const int p = std::isfinite(TimePerct) ? int(std::trunc(std::clamp(TimePerct, -1e6f, 1e6f))) : 0;
    const Reward_Data& band = L->RewardLevels[size_t(index)];
    if (p < band.MinTime || p > band.MaxTime) return;
    for (size_t j = 0; j < band.RewardInfo.size(); ++j) {
        const Reward_Info& r = band.RewardInfo[j];
        reward = r.RewardAmount;
        if (r.RewardType == RewardTypes::Coins || r.RewardType == RewardTypes::Other)
            Log::Info("Reward # " + std::to_string(j) + "-> " + std::to_string(r.RewardAmount) + " " +
                      std::string(engine::EnumName(r.RewardType)));
    }
}

// Plays out a decided level. The delay before the panel runs on game time, so it stands still
// while the game is paused; the hold after it runs on real time. Game time is stopped last,
// because a scale of 0 during the delay would keep the panel from showing.
engine::Sequence Velk_GameController::OnLevelStatus() {
    CancelInvoke("GameTimer");
    GameManager::Instance().PauseTimer();
    GameManager::Instance().currentScore = 0;
    Show(SFX_Elements.CountDown, false);
    if (IsLoose()) {
        co_await engine::WaitForSeconds(GameLooseDelay);
        Show(Game_Elements.LevelFailed, true);
    } else {
        // The next level is unlocked and saved before the delay, so leaving the scene during it
        // does not lose the unlock.
        UpdateLevel();
        co_await engine::WaitForSeconds(GameWinDelay);
        PayCompletion();
    }
    co_await engine::WaitForSecondsRealtime(kPanelHold);
    engine::AudioListener::pause = true;
    // On the last playable level PayCompletion returns before its own save, so this call is the
    // one that stores its coins.
    Velk_SaveLoad::SaveProgress();
    engine::Application::SetTimeScale(0.f);
}

// Pays a win in one of three ways: the last playable level gives kFinalLevelReward alone, a first
// win of another level gives the collected coins plus kFirstCompletionBonus, and a repeated win
// gives the collected coins only. LevelReward, indexed from 0 by level, remembers which bonuses
// are paid.
void Velk_GameController::PayCompletion() {
    SaveData& save = *SaveData::Instance;
    const auto& gm = GameManager::Instance();
    const int coins = gm.coinsCount * kCoinValue;
    if (currentLevel == PlayableLevels) {
        save.Coins += kFinalLevelReward;
        Show(Game_Elements.FinalComplete, true);
        return;
    }
    const int entry = gm.CurrentLevel - 1;
    // A save file may carry a shorter bonus list than the levels need; a missing entry is unpaid.
    const bool paidBefore = entry >= 0 && entry < int(save.LevelReward.size()) && save.LevelReward[size_t(entry)];
    if (paidBefore) {
        SetText(bonusRewrd, std::to_string(coins));
        SetText(totalRewrd, std::to_string(coins));
        totalReward = coins;
    } else {
        // The bonus goes to rewardtxt; bonusRewrd shows the collected coins in both cases.
        SetText(rewardtxt, std::to_string(kFirstCompletionBonus));
        SetText(bonusRewrd, std::to_string(coins));
        totalReward = coins + kFirstCompletionBonus;
        SetText(totalRewrd, std::to_string(totalReward));
    }
    save.Coins += totalReward;
    if (!paidBefore && entry >= 0) {
        // Entry 4 in a list of 2 grows it to 5, with entries 2 and 3 marked unpaid. The mark and
        // the coins go into the same save, so a later win does not pay the bonus again.
        if (entry >= int(save.LevelReward.size())) save.LevelReward.resize(size_t(entry) + 1, false);
        save.LevelReward[size_t(entry)] = true;
    }
    Velk_SaveLoad::SaveProgress();
    Show(canvasBG, true);
    for (auto& c : controls) Show(c, false);
    Show(stars, true);
    Show(Game_Elements.LevelComplete, true);
}

void Velk_GameController::UpdateLevel() {
    SaveData& save = *SaveData::Instance;
    if (currentLevel != save.Level) return;  // a replayed lower level unlocks nothing
    ++save.Level;
    Velk_SaveLoad::SaveProgress();
}

void Velk_GameController::DisableAudio() {
    for (auto& music : SFX_Elements.BGMusicLoops) Show(music, false);
}

// ---------------------------------------------------------------- buttons

void Velk_GameController::PauseGame() {
    ShowAds(SequenceID);
    engine::Application::SetTimeScale(0.f);
    engine::AudioListener::pause = true;
}

void Velk_GameController::ResumeGame() {
    engine::Application::SetTimeScale(1.f);
    engine::AudioListener::pause = false;
}

void Velk_GameController::RetryLevel() {
    Show(Game_Elements.LoadingScreen, true);
    auto& scenes = engine::Engine::Current().scenes();
    // CurrentLevel is unchanged, so the reloaded scene starts the same level.
    scenes.LoadScene(scenes.activeScene()->buildIndex());
}

void Velk_GameController::NextLevel() {
    if (PlayableLevels == currentLevel) return;
    // Raised before the load, because a level controller reads its level number from GameManager
    // when it starts. On the last playable level the method has already returned and nothing
    // loads.
    ++GameManager::Instance().CurrentLevel;
    Show(Game_Elements.LoadingScreen, true);
    Load(std::string(engine::EnumName(NextScene)));
}

void Velk_GameController::MainMenu() {
    Show(Game_Elements.LoadingScreen, true);
    // The enumerator's name serves as the scene name, here and in NextLevel, so the two have to
    // match.
    Load(std::string(engine::EnumName(PreviousScene)));
}

void Velk_GameController::ShowAds(int id) {
    // The interstitial of the gameplay screen, through the game's one advertising gateway.
    adLabel_ = "Game Play - Level : " + std::to_string(currentLevel);
    Velk_AdsManager::ShowInterstitial(id, adLabel_);
}
