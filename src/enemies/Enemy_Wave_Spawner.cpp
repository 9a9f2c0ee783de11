/*
 * Releases enemies one at a time through a chain of timed sequences. Start picks the level's
 * settings, repairs unusable values and draws the wave size; each Spawn_Enemy_Wave call then
 * places one enemy and schedules the next until the wave is full. From there the chain rests until
 * Check_Wave_killed, called by dying enemies, has counted enough kills to draw a new size and
 * start it again. Reaching the level's score target ends the cycle instead.
 */
#include "enemies/Enemy_Wave_Spawner.h"

#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneTemplate.h"

#include "enemies/EnemyHealthManager.h"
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

namespace {
// The rotation the template's root is authored with (enemies keep their own facing).
Quaternion TemplateRotation(const SceneTemplate& tpl) {
    tpl.Compile();
    const auto& objects = tpl.prototype().objects();
    // The first object is taken as the root; a template with no objects gives no rotation.
    return objects.empty() ? Quat::Identity() : objects[0]->transform().localRotation();
}
}  // namespace

void Enemy_Wave_Spawner::Start() {
    // Fetched first, because UpdateScore below reads the level target through it.
    gp_ = GetComponent<GamePlayManager>();
    const size_t level = size_t(GameManager::Instance().CurrentLevel - 1);
    // Level 1 reads entry 0. A level of 0 wraps to a huge index and so gets the defaults, like a
    // level past the end of the list.
    waves_ = level < Levels.size() ? Levels[level] : Level_Waves{};
    // Authoring slips must not stop the waves: a size range that is empty or a delay that never
    // ends falls back to the defaults.
    if (waves_.MinSize < 1 || waves_.MaxSize <= waves_.MinSize) {
        Log::Warning("Enemy_Wave_Spawner: wave sizes [" + std::to_string(waves_.MinSize) + ", " +
                     std::to_string(waves_.MaxSize) + ") of level " + std::to_string(level + 1) +
                     " are empty; using [2, 5)");
        waves_.MinSize = kWaveMin;
        waves_.MaxSize = kWaveMaxExcluded;
    }
    // Written as a negated test so that NaN is replaced as well as zero and negative values.
    if (!(waves_.SpawnDelay > 0.f)) waves_.SpawnDelay = kSpawnDelay;
    if (!(waves_.HealthScale > 0.f)) waves_.HealthScale = 1.f;
    UpdateScore();
    RandEnemyVal = DrawWaveSize();
    if (waves_.FirstDelay > 0.f) StartSequence(FirstWave());
    else Spawn_Enemy_Wave();
}

// The upper bound is excluded: limits 2 and 5 give 2, 3 or 4.
int Enemy_Wave_Spawner::DrawWaveSize() const { return Random::Range(waves_.MinSize, waves_.MaxSize); }

Sequence Enemy_Wave_Spawner::FirstWave() {
    co_await WaitForSeconds(waves_.FirstDelay);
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

void Enemy_Wave_Spawner::SetEnemyVal() { RandEnemyVal = DrawWaveSize(); }

// Releases a single enemy despite its name, then arranges for its own next call.
void Enemy_Wave_Spawner::Spawn_Enemy_Wave() {
    GameObject* centre = Player.get();
    const auto& types = waves_.Enemy_types.empty() ? Enemy_types : waves_.Enemy_types;
    if (!centre || types.empty()) return;
    Vector3 position;
    if (!SpawnPlacement::Find(centre->transform().position(), kPlacementRadius, kMinDistance, SpawnPlacement::kMaxTries,
                              position)) {
        // No usable point near the player this frame: the spawn waits and tries again, and the
        // wave goes on as the player moves.
        if (giveUps_++ == 0)
            Log::Warning("Enemy_Wave_Spawner: no nav-mesh point " + std::to_string(int(kMinDistance)) +
                         " units from the player; retrying in " + std::to_string(int(kRetryDelay)) + " s");
        StartSequence(RetryLater());
        // Leaves before enemies_spawned is raised, so a failed placement doesn't use up a place in
        // the wave.
        return;
    }
    const auto& tpl = types[size_t(Random::Range(0, int(types.size())))];
    if (tpl) {
        if (GameObject* e = EnemyPool::Spawn(tpl, position, TemplateRotation(*tpl))) {
            // A name of its own, so a script or the inspector can reach this enemy ("Wave Enemy 3").
            e->name = "Wave Enemy " + std::to_string(++released_);
            if (waves_.HealthScale != 1.f) {
                if (auto* health = e->GetComponentInChildren<EnemyHealthManager>(true)) {
                    // Both values are scaled so the bar still starts full: 100 of 100 at a scale
                    // of 1.5 becomes 150 of 150. Pooled enemies come back with their authored
                    // health, so the factor doesn't build up over reuses.
                    health->Health *= waves_.HealthScale;
                    health->TotalHealth *= waves_.HealthScale;
                }
            }
        }
    }
    ++enemies_spawned;
    // With a wave of 3, the first two calls each schedule another; the third resets the count to 0
    // and schedules nothing.
    if (enemies_spawned == RandEnemyVal) enemies_spawned = 0;
    else StartSequence(SpawnDelay());
}

Sequence Enemy_Wave_Spawner::RetryLater() {
    co_await WaitForSeconds(kRetryDelay);
    Spawn_Enemy_Wave();
}

Sequence Enemy_Wave_Spawner::SpawnDelay() {
    co_await WaitForSeconds(waves_.SpawnDelay);
    Spawn_Enemy_Wave();
}

void Enemy_Wave_Spawner::Check_Wave_killed() {
    ++enemies_killed;
    // Runs before the score is reset below, so the line is written with the score that reached the
    // target.
    UpdateScore();
    GameManager& gm = GameManager::Instance();
    if (gm.currentScore >= LevelTarget()) {
        gm.currentScore = 0;
        enemies_killed = 0;
        gm.TaskComplete();
        return;
    }
    // For a wave of 3, the third kill clears the count, draws the next size and waits SpawnDelay
    // before the first new enemy.
    if (enemies_killed == RandEnemyVal) {
        enemies_killed = 0;
        RandEnemyVal = DrawWaveSize();
        StartSequence(SpawnDelay());
    }
}
