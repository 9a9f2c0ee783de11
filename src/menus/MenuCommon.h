// What the menu scenes share: resuming time and sound when a scene starts (the previous scene's
// outcome may have left the game frozen and the sound paused), the Android back key, scene
// changes by a Scenes member and plain coin figures. Called from Start, Update and button taps.
#pragma once

#include <string>

#include "session/Scenes.h"

void ResumeGameTimeAndAudio();
// True while the back key is held on an Android build (it arrives as Escape); never on desktop.
bool AndroidBackKeyHeld();
// Loads the scene named after `scene`, replacing the current one at the end of the frame.
void LoadMenuScene(Scenes scene);
// A balance or price as the labels show it: a plain decimal integer, no separators.
std::string CoinFigure(int coins);
