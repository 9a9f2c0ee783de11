/*
 * Start launches the wait as a coroutine, so the splash keeps running until the next scene loads
 * by its enum name.
 */
#include "menus/Velk_SplashScreen.h"

#include "menus/MenuCommon.h"
#include "platform/core/Engine.h"
#include "session/FirstLoad.h"
#include "session/GameManager.h"

void Velk_SplashScreen::Start() {
    // The wait counts game time, so a clock left paused would hold the splash.
    ResumeGameTimeAndAudio();
    if (!GameManager::Instance().Initialized) InitializeGame();
    StartSequence(StartGame());
}

void Velk_SplashScreen::InitializeGame() { ::InitializeGame(); }

engine::Sequence Velk_SplashScreen::StartGame() {
    co_await engine::WaitForSeconds(WaitTime);
    engine::Engine::Current().scenes().LoadScene(std::string(engine::EnumName(NextScene)));
}
