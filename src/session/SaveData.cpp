/*
 * Defines the live record and its by-value constructor.
 */
#include "session/SaveData.h"

std::unique_ptr<SaveData> SaveData::Instance;

// Leaves hashOfSaveData empty, so an earlier hash never enters the hash text.
SaveData::SaveData(int level, int coins, int gems, std::vector<bool> robots, std::vector<bool> levelReward,
                   bool linkTrue)
    : Level(level), Coins(coins), Gems(gems), Robots(std::move(robots)), LevelReward(std::move(levelReward)),
      LinkTrue(linkTrue) {}
