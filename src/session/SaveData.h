// The player's progress: one record, held as a single live instance and stored as SavedGame.json
// (see Velk_SaveLoad). Fields are written in declaration order, named exactly as here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

class SaveData {
public:
    // The live record every scene uses; empty until the first-load step makes it.
    static std::unique_ptr<SaveData> Instance;

    int Level = 1;                    // levels 1..Level can be played
    int Coins = 0;                    // coin balance
    int Gems = 0;                     // carried along; nothing spends it
    std::vector<bool> Robots{true, false, false, false};  // entry i: robot i owned
    std::vector<bool> LevelReward = std::vector<bool>(25, false);  // entry n-1: level n paid its bonus
    bool LinkTrue = false;            // carried along; consent lives in the settings store
    std::string hashOfSaveData;       // lowercase hex SHA-256 of the hash text, 64 chars when written

    SaveData() = default;
    // A record of the given values with an empty hash. (The arrays are copied: nothing relies on
    // the copy sharing them with the live record.)
    SaveData(int level, int coins, int gems, std::vector<bool> robots, std::vector<bool> levelReward, bool linkTrue);

    FIELDS(SaveData, Level, Coins, Gems, Robots, LevelReward, LinkTrue, hashOfSaveData)
};
