/*
 * Places a whole batch of enemies around currentPlayer in one call, using the random size limits
 * held by GP. A failed placement answers with a nested SpawnEnemy call, and a shared budget keeps
 * that recursion finite. CheckStats either completes the task or, when the death count matches the
 * batch size, starts another batch.
 */
#include "enemies/EnemySpawner.h"

#include <string>

#include "enemies/EnemyPool.h"
#include "enemies/SpawnPlacement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"
#include "player/GamePlayManager.h"
#include "session/GameManager.h"

using namespace engine;

void EnemySpawner::Start() { SpawnEnemy(); }

int EnemySpawner::LevelTarget() const {
    const GamePlayManager* gp = GP.get();
    if (!gp) return 0;
    // Levels count from 1, so level 1 reads entry 0. Level 0 wraps to a huge index, fails the
    // bounds test and gives 0.
    size_t i = size_t(GameManager::Instance().CurrentLevel - 1);
    return i < gp->LevelPoints.size() ? gp->LevelPoints[i] : 0;
}

void EnemySpawner::UpdateScore() {
    if (Text* t = scoreText.get())
        t->text = "Score: " + std::to_string(GameManager::Instance().currentScore) + "/" + std::to_string(LevelTarget());
}

void EnemySpawner::SpawnEnemy() {
    GamePlayManager* gp = GP.get();
    GameObject* centre = currentPlayer.get();
    if (!gp || !centre || Enemies.empty()) return;
    // The budget is shared by the fresh batches a failed placement starts inside this call.
    if (depth_ == 0) freshBatchesLeft_ = kMaxFreshBatches;
    randSpawnVal = Random::Range(gp->minEnemy, gp->maxEnemy);
    if (randSpawnVal <= 0) return;
    ++depth_;
    for (int i = 0; i < randSpawnVal; ++i) {
        spawnDist = Random::Range(spawnDistMin, spawnDistMax);
        spawnPos = SpawnPlacement::Search(centre->transform().position(), spawnDist, kMinDistance);
        randEnemy = Random::Range(0, int(Enemies.size()));
        enemy = Enemies[size_t(randEnemy)];
        // The zero vector is read as a search that found no point, so the world origin can't serve
        // as a spawn position.
        if (spawnPos != Vector3(0.f)) {
            if (enemy) EnemyPool::Spawn(enemy, spawnPos, Quat::Identity());
        } else if (freshBatchesLeft_ > 0) {
            --freshBatchesLeft_;
            SpawnEnemy();
        } else {
            // Out of fresh batches: this enemy is left out rather than hanging the frame.
            if (giveUps_++ == 0)
                Log::Warning("EnemySpawner: no nav-mesh point " + std::to_string(int(kMinDistance)) +
                             " units from the player; enemies of this batch left out");
        }
    }
    --depth_;
}

void EnemySpawner::CheckStats() {
    UpdateScore();
    // The target is tested before the batch count, so the kill that reaches it starts no further
    // enemies from here.
    if (GameManager::Instance().currentScore >= LevelTarget()) {
        currentDead = 0;
        GameManager::Instance().TaskComplete();
        return;
    }
    if (currentDead == randSpawnVal) {
        currentDead = 0;
        SpawnEnemy();
    }
}
