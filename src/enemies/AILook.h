// An enemy's aimer: picks the nearest object carrying one of its target tags, turns towards it,
// switches an enemy robot's animation between idle and shooting, and fires the weapon controller
// while it faces the target and its enemy is alive. Runs every frame in Update.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Math.h"

namespace engine {
class Animator;
}
class WeaponController;
class EnemyHealthManager;

class AILook : public engine::Component {
public:
    static constexpr float kTurnRate = 3.f;        // interpolation factor per second towards the target
    static constexpr float kFacingDot = 0.9f;      // fires while the dot to the target is above this
    static constexpr float kRetargetSeconds = 3.f; // a target is kept this long before a new search

    std::vector<std::string> TargetTag{"Enemy"};  // tags of what it aims at; enemy templates set the player's tags
    float Distance = 1000.f;                       // units: farther objects are not picked
    int indexWeapon = 0;                           // launcher used by single-weapon enemies; drawn per target
    engine::Ref<engine::GameObject> target;
    WeaponController* weapon = nullptr;            // on the same object; found at start
    float timeAIattack = 0.f;                      // game time the current target was picked
    bool EnemyObject = false;                      // an enemy robot: animation bools and the chosen launcher
    bool EnemyCar = false;                         // an enemy car's gun: fires while the car (its root) is alive
    bool EnemyMultiple = false;                    // several guns: fires every bullet gun
    bool player = false;                           // a player-side aimer: turns only while the target is on screen
    engine::Quaternion default_rot{1, 0, 0, 0};    // rest pose (local rotation at start)

    void Start() override;
    void OnReuse() override;
    void Update() override;

    FIELDS(AILook, TargetTag, Distance, indexWeapon, target, timeAIattack, EnemyObject, EnemyCar, EnemyMultiple, player)

private:
    void Search();
    void TurnTowards(const engine::Vector3& point);
    void Rest();
    bool Dead(EnemyHealthManager* h) const;

    engine::Animator* anim_ = nullptr;
    EnemyHealthManager* ownHealth_ = nullptr;
    EnemyHealthManager* rootHealth_ = nullptr;
    std::vector<engine::GameObject*> tagged_;  // scratch list of a tag lookup
};
