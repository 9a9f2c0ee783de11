/*
 * Sorts a hit by the struck object's tag and sends it the matching damage message, keeping back
 * damage to the player once the enemy that fired is dead.
 */
#include "enemies/DamageBase.h"

#include "platform/core/GameObject.h"
#include "player/Killable.h"

using namespace engine;

bool DamageBase::DoDamageCheck(const GameObject& obj) const {
    for (const auto& t : IgnoreTag)
        if (obj.CompareTag(t)) return false;
    return true;
}

bool DamageBase::IsEnemyTag(const GameObject& g) { return g.CompareTag("Enemy") || g.CompareTag("EnemyCar"); }
bool DamageBase::IsPlayerTag(const GameObject& g) { return g.CompareTag("Player") || g.CompareTag("PlayerCar"); }

bool DamageBase::SendDamageByTag(GameObject& target) const {
    if (IsEnemyTag(target)) {
        target.SendMessage("ReceiveDamage", Value(Damage));
        return true;
    }
    if (IsPlayerTag(target)) {
        if (!ShooterFallen()) target.SendMessage("ApplyDamage", Value(Damage));
        return true;
    }
    return false;
}

void DamageBase::SetShooterHealth(Killable* health) {
    shooterHealth_ = health;
    // Kept apart from the reference, since an empty reference alone can't tell a shot no enemy
    // fired from one whose shooter has since been removed.
    enemyShooter_ = health != nullptr;
}

bool DamageBase::ShooterFallen() const {
    if (!enemyShooter_) return false;
    const Killable* h = shooterHealth_.get();
    return !h || h->IsDead();
}
