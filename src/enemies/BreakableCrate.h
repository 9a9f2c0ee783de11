// A crate standing in the street that breaks when it is hit hard enough: by one blow of at least
// BreakDamage (punches, stomps and blasts deliver "ReceiveDamage") or by an impact of at least
// BreakSpeed (the car ramming it). It then leaves its splinters and a puff of dust where it stood
// and is gone for the rest of the level; weaker hits leave it whole. Blows arrive whenever a weapon
// sends them, impacts after each physics step.
#pragma once

#include <memory>

#include "platform/core/FieldIO.h"
#include "platform/core/SceneTemplate.h"
#include "player/Killable.h"

namespace engine {
struct Collision;
}

class BreakableCrate : public Killable {
public:
    float BreakDamage = 20.f;  // damage of one blow that breaks it, > 0
    float BreakSpeed = 7.f;    // metres per second: the impact speed that breaks it, > 0
    float PieceSpeed = 4.f;    // metres per second the splinters fly apart at, >= 0
    std::shared_ptr<engine::SceneTemplate> Pieces;  // what it leaves behind (optional)

    bool IsDead() const override { return broken_; }
    void ReceiveDamage(float Damage);
    void OnCollisionEnter(engine::Collision& collision) override;
    // Breaks it now, whatever the hit (once; later calls do nothing).
    void Break();

    FIELDS(BreakableCrate, BreakDamage, BreakSpeed, PieceSpeed, Pieces)
    METHODS(BreakableCrate, ReceiveDamage, Break)

private:
    bool broken_ = false;
};
