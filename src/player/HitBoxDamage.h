// One hit box of the robot's body (a fist, a foot, the sword): a trigger collider on the same object,
// switched on only during an attack. An accepted contact (OnTriggerEnter, after the physics step)
// hands its damage to the owning PlayerController.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "player/ColliderType.h"

class PlayerController;

class HitBoxDamage : public engine::Component {
public:
    bool Attack = false;     // armed: the next accepted contact counts
    bool IsSpecial = false;  // the current swing is a special attack
    ColliderType Type = ColliderType::RightHand;
    engine::Event<> TriggerEnter;  // raised on an accepted contact during a special
    float DamageAmount = 0;  // damage sent on an accepted contact, >= 0
    int LayerNumber = 10;    // only colliders on this layer are accepted, 0..31
    PlayerController* Control = nullptr;  // the nearest controller among the ancestors

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    FIELDS(HitBoxDamage, Attack, IsSpecial, Type, TriggerEnter, DamageAmount, LayerNumber)
};
