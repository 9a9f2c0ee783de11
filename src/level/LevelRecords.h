// The authored records of the gameplay scene's levels: what each level is, what must be done in it,
// its clock and reward bands, and the panels, sounds and loss reasons of the level interface.
// Plain data read by Velk_GameController at start-up and when a level is decided; no behaviour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "session/Scenes.h"

// One item moved into place when its level starts.
class ItemSpawner {
public:
    engine::Ref<engine::GameObject> Item;      // the object to place; required
    engine::Ref<engine::Transform> SpawnPoint;  // its world position and rotation; required

    FIELDS(ItemSpawner, Item, SpawnPoint)
};

// One objective; a level's objectives are done one after the other.
class Objectives_Info {
public:
    engine::Ref<engine::GameObject> FinishPoint;  // marker shown while this objective is current; optional
    std::string Instruction;                      // text of the instruction label while current

    FIELDS(Objectives_Info, FinishPoint, Instruction)
};

// One reward of a band.
class Reward_Info {
public:
    RewardTypes RewardType = RewardTypes::Coins;
    int RewardAmount = 0;

    FIELDS(Reward_Info, RewardType, RewardAmount)
};

// One reward band, chosen by the whole percent of the level's time still left (100: none used).
class Reward_Data {
public:
    int MinTime = 0;  // lowest percentage of the band, inclusive, 0..100
    int MaxTime = 0;  // highest percentage of the band, inclusive, >= MinTime
    std::vector<Reward_Info> RewardInfo;

    FIELDS(Reward_Data, MinTime, MaxTime, RewardInfo)
};

// One level: its root object in the shared gameplay scene, objectives, clock and rewards.
class Level_Data {
public:
    engine::Ref<engine::GameObject> LevelObject;  // shown when played, destroyed otherwise; required
    std::vector<ItemSpawner> Items;
    std::vector<Objectives_Info> Objectives;      // reports needed to complete = their number
    bool isTimeBased = false;                     // the level runs a countdown and is lost at 0
    int Minutes = 0;                              // minutes of the level's time, >= 0
    int Seconds = 0;                              // seconds added to Minutes * 60, >= 0
    bool GiveReward = false;                      // evaluate RewardLevels on completion
    std::vector<Reward_Data> RewardLevels;

    FIELDS(Level_Data, LevelObject, Items, Objectives, isTimeBased, Minutes, Seconds, GiveReward, RewardLevels)
};

// The panels and labels of the level interface.
class Game_Dialogues {
public:
    engine::Ref<engine::GameObject> LevelComplete;  // after a win of any level but the last playable one
    engine::Ref<engine::GameObject> FinalComplete;  // after a win of the last playable level
    engine::Ref<engine::GameObject> LevelFailed;    // after a loss
    engine::Ref<engine::GameObject> ReasonObject;   // part of the failure panel showing the reason
    engine::Ref<engine::Image> GameOverLogo;        // receives the reason's icon
    engine::Ref<engine::Text> GameOverText;         // receives the reason's text
    engine::Ref<engine::GameObject> GameExit;       // exit confirmation
    engine::Ref<engine::GameObject> PauseMenu;
    engine::Ref<engine::GameObject> HelpScreen;
    engine::Ref<engine::GameObject> LoadingScreen;  // shown just before another scene loads
    engine::Ref<engine::GameObject> Timer;          // holder of the countdown, time-based levels only
    engine::Ref<engine::Text> Timer_txt;            // the countdown as MM:SS
    engine::Ref<engine::Text> InstructionText;      // the current objective's instruction

    FIELDS(Game_Dialogues, LevelComplete, FinalComplete, LevelFailed, ReasonObject, GameOverLogo, GameOverText,
           GameExit, PauseMenu, HelpScreen, LoadingScreen, Timer, Timer_txt, InstructionText)
};

// The sounds of the level interface.
class SFX_Objects {
public:
    std::vector<engine::Ref<engine::GameObject>> BGMusicLoops;  // hidden (so silenced) when the level ends
    std::shared_ptr<engine::AudioClip> LevelCompleteSFX;         // played once on completion
    std::shared_ptr<engine::AudioClip> LevelFailedSFX;           // played once on a loss
    engine::Ref<engine::GameObject> CountDown;                   // ticking during the last 15 seconds

    FIELDS(SFX_Objects, BGMusicLoops, LevelCompleteSFX, LevelFailedSFX, CountDown)
};

// One reason a level can be lost, indexed by the loss report's reason number.
class GameOver {
public:
    std::shared_ptr<engine::Sprite> Icon;
    std::string Reason;

    FIELDS(GameOver, Icon, Reason)
};
