// A fire volume: enemies that walk or drive into its trigger take `damage` (trigger contacts,
// after the physics step). An enemy car is burnt only while no enemy is marked as inside.
#pragma once

#include "platform/core/Component.h"

class FireDamage : public engine::Component {
public:
    float damage = 20.f;    // "ReceiveDamage" amount per entry, >= 0
    bool inAttack = false;  // an enemy entered and has not left since

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    FIELDS(FireDamage, damage, inAttack)
};
