// Releases the level's enemies in waves of two to four around the player, one every 6 seconds of
// game time, counts the kills, keeps the score line and completes the level's score task. Sits on
// the GamePlayManager's object; its timed spawns run in the sequence phase.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"
#include "platform/core/SceneTemplate.h"

#include "platform/ui/Text.h"
class GamePlayManager;

// How one level's waves are made: which enemies, how many to a wave, how quickly, and how tough.
// The spawner's entry CurrentLevel - 1 of `Levels`; a level without an entry gets the defaults,
// which are the spawner's own: its Enemy_types, waves of 2 to 4, one enemy every 6 seconds.
class Level_Waves {
public:
    std::vector<std::shared_ptr<engine::SceneTemplate>> Enemy_types;  // one drawn per spawn; empty: the spawner's own
    int MinSize = 2;          // smallest wave, >= 1
    int MaxSize = 5;          // wave sizes are drawn from [MinSize, MaxSize); > MinSize
    float SpawnDelay = 6.f;   // seconds of game time between spawns and before a new wave, > 0
    float FirstDelay = 0.f;   // seconds of game time before the level's first enemy, >= 0
    float HealthScale = 1.f;  // each enemy's full and current health times this, > 0

    FIELDS(Level_Waves, Enemy_types, MinSize, MaxSize, SpawnDelay, FirstDelay, HealthScale)
};

class Enemy_Wave_Spawner : public engine::Component {
public:
    static constexpr int kWaveMin = 2, kWaveMaxExcluded = 5;  // wave size drawn from [2, 5)
    static constexpr float kSpawnDelay = 6.f;      // seconds of game time between spawns and before a new wave
    static constexpr float kPlacementRadius = 80.f;  // units around Player
    static constexpr float kMinDistance = 70.f;     // units from Player, at least
    static constexpr float kRetryDelay = 1.f;       // seconds of game time before a placement that found nothing tries again

    std::vector<std::shared_ptr<engine::SceneTemplate>> Enemy_types;  // one drawn per spawn
    engine::Ref<engine::GameObject> Player;   // enemies are placed around it
    engine::Ref<engine::Text> scoreText;      // the score line
    int RandEnemyVal = 0;                     // size of the current wave, 2..4
    int enemies_spawned = 0;                  // created so far in the current wave
    int enemies_killed = 0;                   // kills since the last wave was completed
    std::vector<Level_Waves> Levels;          // per level, entry CurrentLevel - 1; may be shorter or empty

    void Start() override;
    void Spawn_Enemy_Wave();
    void Check_Wave_killed();
    void UpdateScore();
    void SetEnemyVal();
    engine::Sequence SpawnDelay();

    int placementGiveUps() const { return giveUps_; }
    // The wave settings of the level being played (read at Start).
    const Level_Waves& waves() const { return waves_; }

    FIELDS(Enemy_Wave_Spawner, Enemy_types, Player, scoreText, RandEnemyVal, enemies_spawned, enemies_killed, Levels)
    METHODS(Enemy_Wave_Spawner, Spawn_Enemy_Wave, Check_Wave_killed, UpdateScore, SetEnemyVal)

private:
    engine::Sequence RetryLater();
    engine::Sequence FirstWave();
    int LevelTarget() const;
    int DrawWaveSize() const;

    GamePlayManager* gp_ = nullptr;
    int giveUps_ = 0;
    int released_ = 0;  // enemies created by this spawner so far
    Level_Waves waves_;  // this level's settings; no templates of its own means the spawner's
};
