// Common part of every damaging weapon object (projectiles, explosions, ray shots): its damage
// amount, who fired it, and which tags it aims at or spares. Routing runs when a hit arrives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"
#include "platform/core/SceneTemplate.h"

class Killable;

class DamageBase : public engine::Component {
public:
    std::shared_ptr<engine::SceneTemplate> Effect;  // impact effect shown where the weapon goes off
    engine::Ref<engine::GameObject> Owner;         // the object that fired; set by the launcher
    int Damage = 20;                                // amount carried by every damage message, >= 0
    std::vector<std::string> TargetTag{"Enemy"};    // tags aimed at; handed on to a ray shot's explosion
    std::vector<std::string> IgnoreTag;             // tags never damaged

    // False exactly when the object's tag is one of IgnoreTag.
    bool DoDamageCheck(const engine::GameObject& obj) const;

    // Routing by the struck object's tag: "Enemy" / "EnemyCar" get "ReceiveDamage", "Player" /
    // "PlayerCar" get "ApplyDamage", both with Damage; other tags get nothing. True for those two
    // kinds of tag, also when the player is spared (see ShooterFallen).
    bool SendDamageByTag(engine::GameObject& target) const;

    // Set by the launcher at each shot: the health of the enemy that fired, or null when the shooter
    // is no enemy (the player's weapons, or a weapon object placed in a scene).
    void SetShooterHealth(Killable* health);
    // True when the shot was fired by an enemy that has died (or been removed) since: such a shot
    // still flies, goes off and pushes, but no longer hurts the player, so a dead enemy cannot
    // kill the player with what it fired while alive.
    bool ShooterFallen() const;
    static bool IsEnemyTag(const engine::GameObject& g);
    static bool IsPlayerTag(const engine::GameObject& g);

    FIELDS(DamageBase, Effect, Owner, Damage, TargetTag, IgnoreTag)

private:
    engine::Ref<Killable> shooterHealth_;
    bool enemyShooter_ = false;  // shooterHealth_ was set: its loss means the shooter is gone
};
