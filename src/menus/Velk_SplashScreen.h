// The splash scene's controller: makes sure the progress is loaded, stays WaitTime seconds of game
// time, then loads NextScene (the main menu).
#pragma once

#include "platform/core/Component.h"
#include "session/Scenes.h"

class Velk_SplashScreen : public engine::Component {
public:
    Scenes NextScene = Scenes::MainMenu;  // scene loaded when the splash time is over
    float WaitTime = 2.f;                 // seconds of game time the splash stays, >= 0

    void Start() override;
    void InitializeGame();
    engine::Sequence StartGame();

    FIELDS(Velk_SplashScreen, NextScene, WaitTime)
    METHODS(Velk_SplashScreen, InitializeGame)
};
