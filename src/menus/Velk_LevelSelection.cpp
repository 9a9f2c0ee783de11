/*
 * Wires the level buttons and carries a tap through to the next scene. Start loads the progress if
 * needed, then CacheButtons fills LevelButtons in level order, and LevelsInit decides which of
 * them can be pressed, so those three steps must keep their order. A tap runs PlayLevel, which
 * records the level and starts the loading sequence; that sequence fills async, and Update reads
 * it to move the bar.
 */
#include "menus/Velk_LevelSelection.h"

#include <algorithm>
#include <charconv>

#include "menus/MenuCommon.h"
#include "menus/MenuSceneLoad.h"
#include "menus/Velk_AdsManager.h"
#include "platform/core/Log.h"
#include "session/FirstLoad.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

namespace {

// A level button's number: its whole object name as a decimal integer.
bool LevelNumberOf(const std::string& name, int& out) {
    const char* end = name.data() + name.size();
    auto [p, ec] = std::from_chars(name.data(), end, out);
    // from_chars stops at the first character that does not fit, so p must reach the end: "12"
    // gives 12, while "3b" is refused.
    return ec == std::errc() && p == end && !name.empty();
}

}  // namespace

void Velk_LevelSelection::Start() {
    if (FillBar) FillBar->fillAmount = 0.f;
    ResumeGameTimeAndAudio();
    if (LoadingScreen) LoadingScreen->SetActive(false);
    // Must precede LevelsInit, which reads the unlocked level from SaveData.
    if (!GameManager::Instance().Initialized) InitializeGame();
    CacheButtons();
    LevelsInit();
    if (!GameManager::Instance().inLevel) GameManager::Instance().inLevel = true;
}

void Velk_LevelSelection::Update() {
    if (AndroidBackKeyHeld()) {
        LoadMenuScene(PreviousScene);
        return;
    }
    if (async && FillBar) FillBar->fillAmount = MenuSceneLoad::BarFill(async->progress);
}

// The leading :: picks the free function; without it this method would call itself.
void Velk_LevelSelection::InitializeGame() { ::InitializeGame(); }

void Velk_LevelSelection::CacheButtons() {
    if (!LevelsPanel) return;
    std::vector<engine::Button*> found = LevelsPanel->GetComponentsInChildren<engine::Button>();
    struct Numbered {
        int number;
        engine::Button* button;
    };
    std::vector<Numbered> numbered;
    numbered.reserve(found.size());
    for (engine::Button* b : found) {
        int n = 0;
        if (!LevelNumberOf(b->gameObject().name, n)) {
            // Without every number the order is unknown; no button is wired rather than a wrong one.
            engine::Log::Error("Level button \"" + b->gameObject().name +
                               "\" is not named by its level number; the level buttons are not set up");
            return;
        }
        numbered.push_back({n, b});
    }
    // Sorts by value, so 10 follows 2, which a text sort would reverse. Buttons with equal numbers
    // keep the order they were found in.
    std::stable_sort(numbered.begin(), numbered.end(), [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    for (size_t i = 0; i < numbered.size(); ++i) {
        engine::Button* b = numbered[i].button;
        LevelButtons.push_back(b);
        // The level is the button's rank, not the number in its name: buttons named 1, 2 and 4
        // play levels 1, 2 and 3. It is captured by value below, so each button keeps its own.
        const int level = int(i) + 1;
        b->onClick.AddListener([this, level] { PlayLevel(level); });
        b->onClick.AddListener([this] {
            if (ButtonClick) ButtonClick->Play();
        });
    }
}

void Velk_LevelSelection::LevelsInit() {
    // Without save data only the first level counts as unlocked.
    const int unlocked = SaveData::Instance ? SaveData::Instance->Level : 1;
    for (size_t i = 0; i < LevelButtons.size(); ++i) {
        const int pos = int(i);
        // Positions start at 0, so Level 3 with 6 playable levels opens positions 0 to 2, which
        // are levels 1 to 3. With Locked off, all six open.
        bool open = Locked ? pos < unlocked && pos < PlayableLevels : pos < PlayableLevels;
        engine::Button* b = LevelButtons[i];
        b->interactable = open;
        // The locked look: a child named "Lock" shows on buttons that cannot be played.
        for (engine::Transform* child : b->transform().children())
            if (child->gameObject().name == "Lock") child->gameObject().SetActive(!open);
    }
}

void Velk_LevelSelection::PlayLevel(int level) {
    // Recorded before the sequence starts, so the choice is in place by the time the next scene
    // loads.
    GameManager::Instance().CurrentLevel = level;
    if (LoadingScreen) LoadingScreen->SetActive(true);
    StartSequence(LevelStart());
}

// An ordinary function, not a coroutine: the ad is requested as soon as it is called, and the
// returned sequence then does the waiting. Passing the member async meets the rule that the handle
// outlives the sequence.
engine::Sequence Velk_LevelSelection::LevelStart() {
    if (LoadingSequence) ShowAds(LoadingSequenceID, kScreenName);
    return MenuSceneLoad::LoadAfterPause(LoadingSequence, NextScene, async);
}

void Velk_LevelSelection::BackBtn() { LoadMenuScene(PreviousScene); }

void Velk_LevelSelection::ShowAds(int id, std::string SceneName) { Velk_AdsManager::ShowInterstitial(id, SceneName); }
