#include "session/GameManager.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "session/LevelControllerBase.h"

namespace {
std::unique_ptr<GameManager>& instance() {
    static std::unique_ptr<GameManager> i;
    return i;
}

// The controller on the object tagged "GameController"; outside the gameplay scene there is none,
// which the callers never expect, so it is a warning rather than a crash.
LevelControllerBase* Controller(const char* report) {
    engine::GameObject* g = engine::GameObject::FindWithTag("GameController");
    LevelControllerBase* c = g ? g->GetComponent<LevelControllerBase>() : nullptr;
    if (!c) engine::Log::Warning(std::string(report) + ": no level controller in the loaded scenes");
    return c;
}
}  // namespace

GameManager& GameManager::Instance() {
    auto& i = instance();
    if (!i) i.reset(new GameManager());
    return *i;
}

void GameManager::ResetForTests() { instance().reset(); }

void GameManager::TaskComplete() {
    if (Objectives > 0) --Objectives;
    if (auto* c = Controller("TaskComplete")) c->OnLevelCheck(0);
}

void GameManager::GameLoose(int reasonIndex) {
    if (GameStatus == "Loose") {
        engine::Log::Warning("Game loose being called multiple times !");
        return;
    }
    GameStatus = "Loose";
    if (auto* c = Controller("GameLoose")) c->OnLevelCheck(reasonIndex);
}

void GameManager::PauseTimer() {
    if (auto* c = Controller("PauseTimer")) c->TimerPaused = true;
}
void GameManager::ResumeTimer() {
    if (auto* c = Controller("ResumeTimer")) c->TimerPaused = false;
}
