/*
 * Runs an enemy from its first hit to its removal. ReceiveDamage lowers the health and the bar;
 * the hit that brings health to zero spawns an effect, sets dead, pays the score and starts
 * DestroyEnemy. That sequence reports the kill, drops a reward, waits, then takes the enemy out of
 * play. The dead flag is what holds this to one pass per life, and OnReuse readies a pooled copy
 * for the next one.
 */
#include "enemies/EnemyHealthManager.h"

#include <string>

#include "enemies/Enemy_Wave_Spawner.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/render/MinimapMarker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/GamePlayManager.h"
#include "session/GameManager.h"

using namespace engine;

void EnemyHealthManager::FindManager() {
    if (!GP) GP = engine::FindObjectOfType<GamePlayManager>(false);
}

void EnemyHealthManager::Start() {
    if (Image* bar = HB.get()) bar->fillAmount = Health / TotalHealth;
    FindManager();
}

void EnemyHealthManager::OnReuse() {
    // The authored fields are back (health, dead); what the last death left behind goes.
    effect.reset();
    // Only the references are let go here; the effect and drop objects themselves are left alone.
    reward.reset();
    RandEffect = RandReward = 0;
    temp = Vector3(0.f);
    if (Image* bar = HB.get()) bar->fillAmount = Health / TotalHealth;
}

void EnemyHealthManager::RemoveMarker() {
    if (auto* marker = gameObject().GetComponentInChildren<MinimapMarker>(true)) marker->Remove();
}

void EnemyHealthManager::ReceiveDamage(float amount) {
    // Several hits can land before the removal delay is over; without this check each would pay
    // the score and report the kill again.
    if (dead) return;
    Health -= amount;
    if (Image* bar = HB.get()) bar->fillAmount = Health / TotalHealth;
    if (Health > 0.f) return;

    // Damage can arrive before Start (an enemy struck in the frame it was made).
    FindManager();
    temp = transform().position() + Vector3(0.f, kDropHeight, 0.f);
    if (GP && !GP->Effects.empty()) {
        RandEffect = Random::Range(0, int(GP->Effects.size()));
        effect = TemplatePools::Spawn(GP->Effects[size_t(RandEffect)], temp, Quat::Identity());
    }
    dead = true;
    if (EnemyCar) {
        RemoveMarker();
        if (GameObject* e = explosion.get()) e->SetActive(true);
    } else if (!TrafficCar) {
        if (auto* anim = GetComponent<Animator>()) anim->SetBool("Dead", true);
        RemoveMarker();
    } else {
        // Traffic cars carry a dot of their own on the minimap; it goes with the car.
        RemoveMarker();
        if (GameObject* e = explosion.get()) e->SetActive(true);
    }
    // Paid before DestroyEnemy starts, because Check_Wave_killed compares currentScore with the
    // level target and must see this kill's points.
    GameManager::Instance().currentScore += scoreReward;
    if (GP) {
        if (Text* pop = GP->AnimText.get()) {
            pop->text = std::to_string(scoreReward);
            pop->gameObject().SetActive(true);
        }
    }
    StartSequence(DestroyEnemy());
}

Sequence EnemyHealthManager::DestroyEnemy() {
    if (GP)
        if (auto* spawner = GP->GetComponent<Enemy_Wave_Spawner>()) spawner->Check_Wave_killed();
    // The upper bound is excluded, so the draw is 0 or 1.
    RandReward = Random::Range(0, 2);
    temp = transform().position() + Vector3(0.f, kDropHeight, 0.f);
    if (GP) {
        const auto& drop = RandReward == 1 ? GP->coin : GP->healthPack;
        if (drop) {
            // Placed at the drop point, turned as the template is; drops come from the scene's
            // pools, and a collected one goes back.
            drop->Compile();
            const auto& objects = drop->prototype().objects();
            const Quaternion turn = objects.empty() ? Quat::Identity() : objects[0]->transform().localRotation();
            reward = TemplatePools::Spawn(drop, temp, turn);
        }
    }
    co_await WaitForSecondsRealtime(kRemovalDelay);
    if (GP)
        if (Text* pop = GP->AnimText.get()) pop->gameObject().SetActive(false);
    // A traffic car is switched off rather than despawned, at its grandparent when there is one,
    // so whatever else hangs below that object goes with it. Without a grandparent only the car's
    // own object is switched off.
    if (TrafficCar) {
        Transform* up = transform().parent();
        if (up) up = up->parent();
        if (up) up->gameObject().SetActive(false);
        else gameObject().SetActive(false);
    } else {
        engine::Despawn(&gameObject());
    }
}
