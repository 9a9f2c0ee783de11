#include "enemies/Enemy_Wave_Spawner.h"

#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneTemplate.h"

#include "enemies/SpawnPlacement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"
#include "player/GamePlayManager.h"
#include "session/GameManager.h"

using namespace engine;

namespace {
// The rotation the template's root is authored with (enemies keep their own facing).
Quaternion TemplateRotation(const SceneTemplate& tpl) {
    tpl.Compile();
    const auto& objects = tpl.prototype().objects();
    return objects.empty() ? Quat::Identity() : objects[0]->transform().localRotation();
}
}  // namespace

void Enemy_Wave_Spawner::Start() {
    gp_ = GetComponent<GamePlayManager>();
    UpdateScore();
    RandEnemyVal = Random::Range(kWaveMin, kWaveMaxExcluded);
    Spawn_Enemy_Wave();
}

int Enemy_Wave_Spawner::LevelTarget() const {
    if (!gp_) return 0;
    size_t i = size_t(GameManager::Instance().CurrentLevel - 1);
    return i < gp_->LevelPoints.size() ? gp_->LevelPoints[i] : 0;
}

void Enemy_Wave_Spawner::UpdateScore() {
    if (Text* t = scoreText.get())
        t->text = "Score: " + std::to_string(GameManager::Instance().currentScore) + "/" + std::to_string(LevelTarget());
}

void Enemy_Wave_Spawner::SetEnemyVal() { RandEnemyVal = Random::Range(kWaveMin, kWaveMaxExcluded); }

void Enemy_Wave_Spawner::Spawn_Enemy_Wave() {
    GameObject* centre = Player.get();
    if (!centre || Enemy_types.empty()) return;
    Vector3 position;
    if (!SpawnPlacement::Find(centre->transform().position(), kPlacementRadius, kMinDistance, SpawnPlacement::kMaxTries,
                              position)) {
        // No usable point near the player this frame: the spawn waits and tries again, and the
        // wave goes on as the player moves.
        if (giveUps_++ == 0)
            Log::Warning("Enemy_Wave_Spawner: no nav-mesh point " + std::to_string(int(kMinDistance)) +
                         " units from the player; retrying in " + std::to_string(int(kRetryDelay)) + " s");
        StartSequence(RetryLater());
        return;
    }
    const auto& tpl = Enemy_types[size_t(Random::Range(0, int(Enemy_types.size())))];
    if (tpl) {
        if (GameObject* e = engine::Instantiate(*tpl, position, TemplateRotation(*tpl))) {
            // A name of its own, so a script or the inspector can reach this enemy ("Wave Enemy 3").
            e->name = "Wave Enemy " + std::to_string(++released_);
        }
    }
    ++enemies_spawned;
    if (enemies_spawned == RandEnemyVal) enemies_spawned = 0;
    else StartSequence(SpawnDelay());
}

Sequence Enemy_Wave_Spawner::RetryLater() {
    co_await WaitForSeconds(kRetryDelay);
    Spawn_Enemy_Wave();
}

Sequence Enemy_Wave_Spawner::SpawnDelay() {
    co_await WaitForSeconds(kSpawnDelay);
    Spawn_Enemy_Wave();
}

void Enemy_Wave_Spawner::Check_Wave_killed() {
    ++enemies_killed;
    UpdateScore();
    GameManager& gm = GameManager::Instance();
    if (gm.currentScore >= LevelTarget()) {
        gm.currentScore = 0;
        enemies_killed = 0;
        gm.TaskComplete();
        return;
    }
    if (enemies_killed == RandEnemyVal) {
        enemies_killed = 0;
        RandEnemyVal = Random::Range(kWaveMin, kWaveMaxExcluded);
        StartSequence(SpawnDelay());
    }
}
