#include "DemoBot.h"

#include "DemoTap.h"


#include "level/Velk_GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/Time.h"
#include "platform/ui/Selectable.h"
#include "session/GameManager.h"

using namespace engine;

namespace app {
namespace {

// Game seconds with one decimal, for the log.
std::string Seconds(double s) {
    long tenths = long(s * 10.0 + 0.5);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

bool Shown(const std::string& path) {
    std::string error;
    const GameObject* g = FindObjectByPath(path, error);
    return g && g->activeInHierarchy();
}

}  // namespace

bool DemoBot::Tick() {
    if (finished_) return false;
    const Scene* scene = Engine::Current().scenes().activeScene();
    const double now = Time::unscaledTime;
    if (scene != scene_) {
        scene_ = scene;
        sceneSince_ = now;
        nextTapAt_ = now + kSettleSeconds;
        tapped_ = false;
        framesInScene_ = 0;
        fighter_.ReleaseAll();
        driver_.ReleaseAll();
    }
    ++framesInScene_;
    if (stopAfterOutcome_ && now - sceneSince_ > kStuckSeconds) {
        Log::Error("Demo: no way on from scene \"" + (scene ? scene->name() : std::string("none")) + "\" after " +
                   std::to_string(int(kStuckSeconds)) + " s");
        gaveUp_ = finished_ = true;
        return false;
    }
    if (!scene) return true;
    if (scene->name() == "GamePlay") TickLevel(now);
    else TickMenu(scene->name(), now);
    return !finished_;
}

bool DemoBot::Tap(const std::string& path) {
    std::string why = path + " is missing";
    GameObject* button = FindButton(path);
    const bool ok = button && TapButton(*button, &why);
    if (!ok && why != lastFailure_) {
        // Once per reason: a panel over the button may take a moment to go.
        Log::Warning("Demo: cannot tap yet: " + why);
        lastFailure_ = why;
    }
    if (ok) lastFailure_.clear();
    return ok;
}

std::string DemoBot::HighestOpenLevel() const {
    // The level buttons are named by their number; locked ones are not interactable.
    for (int n = 9; n >= 1; --n) {
        std::string path = "Canvas/LevelsPanel/" + std::to_string(n);
        std::string error;
        GameObject* g = FindObjectByPath(path, error);
        if (!g || !g->activeInHierarchy()) continue;
        if (auto* s = g->GetComponent<Selectable>(); s && s->IsInteractable()) return path;
    }
    return {};
}

void DemoBot::TickMenu(const std::string& scene, double now) {
    if (tapped_ || now < nextTapAt_) return;
    std::string path;
    if (scene == "Consent") path = "Canvas/ConsentPanel/Accept";
    else if (scene == "MainMenu") path = "Canvas/Play";
    else if (scene == "LevelSelection") path = HighestOpenLevel();
    else if (scene == "PlayerSelection") path = "Canvas/Play";
    else return;  // the splash passes on by itself
    if (path.empty() || !Shown(path)) {
        nextTapAt_ = now + kRetrySeconds;
        return;
    }
    if (Tap(path)) tapped_ = true;
    else nextTapAt_ = now + kRetrySeconds;
}

void DemoBot::TickLevel(double now) {
    Velk_GameController* controller = engine::FindObjectOfType<Velk_GameController>(false);
    if (controller != controller_.get()) {
        // A level starts (a first load, a retry or the next level): the controller's start-up
        // runs in the coming frame.
        controller_ = controller;
        fighter_.Reset();
        driver_.Reset();
        driving_ = false;
        decided_ = false;
        lostLevel_ = false;
        level_ = GameManager::Instance().CurrentLevel;
        levelStart_ = Time::time;
        framesInScene_ = 0;
        Log::Info("Demo: playing level " + std::to_string(level_));
    }
    if (!controller) return;
    GameManager& gm = GameManager::Instance();
    // The objective count is set by the controller's start, in the first frame of the scene.
    if (!decided_ && framesInScene_ > 2) {
        const bool lost = gm.GameStatus.has_value();
        if (lost || gm.Objectives <= 0) {
            decided_ = true;
            decidedAt_ = now;
            decidedGameTime_ = Time::time;
            lostLevel_ = lost;
            released_ = false;
            const std::string line = "Demo: level " + std::to_string(level_) + (lost ? " lost" : " won") +
                                     " after " + Seconds(Time::time - levelStart_) + " s of game time, " +
                                     std::to_string(fighter_.shotsFired()) + " shots, " +
                                     std::to_string(fighter_.punchesStarted() + driver_.punchesStarted()) + " punches, " +
                                     std::to_string(fighter_.jumpsStarted() + driver_.jumpsStarted()) + " jumps, " +
                                     std::to_string(driver_.formSwitches()) + " form changes";
            Log::Info(line);
            if (lost) ++lost_;
            else ++won_;
        }
    }
    // A won level shows its panel only after the win delay, and the enemies shoot on until then: the
    // bot fights on, as a person would, so that a late death does not spoil the win.
    const bool fightOn = decided_ && !lostLevel_ && Time::time - decidedGameTime_ < controller->GameWinDelay;
    if (!decided_ || fightOn) {
        PlayLevel();
        if (!decided_) return;
    } else if (!released_) {
        fighter_.ReleaseAll();
        driver_.ReleaseAll();
        released_ = true;
    }
    // Decided: look at the outcome panel for a moment, then take its button.
    if (now - decidedAt_ < kPanelSeconds + controller->GameWinDelay || now < nextTapAt_) return;
    if (stopAfterOutcome_) {
        finished_ = true;
        return;
    }
    std::string path;
    if (Shown("Canvas/LevelComplete")) path = "Canvas/LevelComplete/Next";
    else if (Shown("Canvas/FinalComplete")) path = "Canvas/FinalComplete/MainMenu";
    else if (Shown("Canvas/LevelFailed")) path = "Canvas/LevelFailed/Retry";
    if (path.empty() || !Tap(path)) nextTapAt_ = now + kRetrySeconds;
    else nextTapAt_ = now + kSettleSeconds;
}

void DemoBot::PlayLevel() {
    // The level's own tasks (the tutorial, a finish point) come first; the rest of the time it fights.
    const bool driving = driver_.Tick(fighter_, Time::time);
    if (driving) {
        driving_ = true;
        return;
    }
    if (driving_) driver_.ReleaseAll();
    driving_ = false;
    fighter_.Tick(Time::time);
}

}  // namespace app
