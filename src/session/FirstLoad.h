// The first-load step every scene controller runs when it starts and finds the progress unloaded:
// a new default SaveData::Instance, Velk_SaveLoad::LoadProgress(), GameManager::Initialized = true.
#pragma once

void InitializeGame();
// Runs InitializeGame() unless this run has done it already.
void InitializeGameIfNeeded();
