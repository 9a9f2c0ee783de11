/*
 * Loads the player's progress into memory on first need.
 */
#include "session/FirstLoad.h"

#include "session/GameManager.h"
#include "session/Velk_SaveLoad.h"

void InitializeGame() {
    // LoadProgress reads over this record; members the file lacks keep its defaults.
    SaveData::Instance = std::make_unique<SaveData>();
    Velk_SaveLoad::LoadProgress();
    GameManager::Instance().Initialized = true;
}

void InitializeGameIfNeeded() {
    if (!GameManager::Instance().Initialized) InitializeGame();
}
