// Health of a damageable enemy (robot, enemy car, traffic car): takes "ReceiveDamage", and on death
// shows the death effect, pays the score, reports the kill to the wave spawner, drops a coin or a
// health pack and removes the enemy one real second later (back to its pool when it came from one).
#pragma once

#include "platform/core/FieldIO.h"
#include "platform/core/Math.h"

#include "platform/ui/Image.h"
#include "player/Killable.h"

class GamePlayManager;

class EnemyHealthManager : public Killable {
public:
    static constexpr float kRemovalDelay = 1.f;  // real seconds from death to removal
    static constexpr float kDropHeight = 2.f;    // units above the enemy where effect and drop appear

    float Health = 100.f;                        // current health; death at 0 or below
    float TotalHealth = 100.f;                   // full health, > 0: the health bar's denominator
    engine::Ref<engine::Image> HB;               // health-bar fill above the enemy (optional)
    bool EnemyCar = false;                       // an enemy car
    bool TrafficCar = false;                     // a car of the street traffic
    engine::Ref<engine::GameObject> explosion;   // shown when a car dies
    int scoreReward = 10;                        // points paid into the session score for the kill
    bool dead = false;                           // from the moment of death; later damage is ignored
    GamePlayManager* GP = nullptr;               // the scene's shared references; found at start
    int RandEffect = 0;                          // death effect drawn
    int RandReward = 0;                          // 0 health pack, 1 coin
    engine::Vector3 temp{0.f};                   // where the death effect and the drop appear
    engine::Ref<engine::GameObject> effect, reward;  // the created effect and drop

    void Start() override;
    void OnReuse() override;
    bool IsDead() const override { return dead; }
    void ReceiveDamage(float Damage);
    engine::Sequence DestroyEnemy();

    FIELDS(EnemyHealthManager, Health, TotalHealth, HB, EnemyCar, TrafficCar, explosion, scoreReward, dead)
    METHODS(EnemyHealthManager, ReceiveDamage)

private:
    void FindManager();
    void RemoveMarker();
};
