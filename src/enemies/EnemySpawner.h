// A batch spawner: when it starts it creates a random number of enemies at once at random distances
// from the player, and offers a batch-completion check with its own score line. Runs at Start and
// when a scene binding calls CheckStats.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Math.h"
#include "platform/core/SceneTemplate.h"

#include "platform/ui/Text.h"
#include "player/GamePlayManager.h"

class EnemySpawner : public engine::Component {
public:
    static constexpr float kMinDistance = 80.f;  // units from currentPlayer, at least
    // Failed placements one SpawnEnemy call may answer with a fresh batch before it gives the
    // remaining enemies of the batch up (a level without far enough nav-mesh points).
    static constexpr int kMaxFreshBatches = 32;

    std::vector<std::shared_ptr<engine::SceneTemplate>> Enemies;  // one drawn per spawn
    engine::Ref<GamePlayManager> GP;                 // source of minEnemy, maxEnemy and LevelPoints
    engine::Ref<engine::GameObject> currentPlayer;   // enemies are placed around it
    float spawnDistMin = 40.f, spawnDistMax = 80.f;  // units: range of the placement radius (>= 40 to reach 80)
    engine::Ref<engine::Text> scoreText;
    int currentDead = 0;                             // deaths counted in the current batch
    int randSpawnVal = 0;                            // size of the current batch
    float spawnDist = 0.f;
    engine::Vector3 spawnPos{0.f};
    int randEnemy = 0;
    std::shared_ptr<engine::SceneTemplate> enemy;

    void Start() override;
    void SpawnEnemy();
    void CheckStats();
    void UpdateScore();

    int placementGiveUps() const { return giveUps_; }
    // Fresh batches the last SpawnEnemy call started after failed placements (at most kMaxFreshBatches).
    int freshBatchesStarted() const { return kMaxFreshBatches - freshBatchesLeft_; }

    FIELDS(EnemySpawner, Enemies, GP, currentPlayer, spawnDistMin, spawnDistMax, scoreText, currentDead, randSpawnVal)
    METHODS(EnemySpawner, SpawnEnemy, CheckStats, UpdateScore)

private:
    int LevelTarget() const;
    int freshBatchesLeft_ = kMaxFreshBatches;  // budget of the SpawnEnemy call under way
    int depth_ = 0;
    int giveUps_ = 0;
};
