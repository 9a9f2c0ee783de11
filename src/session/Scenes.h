// The game's scenes and reward kinds. A Scenes member's name is its scene's name; scenes are
// always loaded by that name (its number plays no part in loading).
#pragma once

#include "platform/core/Reflection.h"

enum class Scenes { SplashScreen = 0, MainMenu = 1, LevelSelection = 2, PlayerSelection = 3, GamePlay = 4 };
ENUM_NAMES(Scenes, SplashScreen, MainMenu, LevelSelection, PlayerSelection, GamePlay)

// Kinds of level rewards; member names appear in the reward log lines.
enum class RewardTypes { Coins = 0, Other = 1 };
ENUM_NAMES(RewardTypes, Coins, Other)
