// A hit box on a robot's body part (hand, foot, sword, base): one trigger collider on the same object,
// switched on only while an attack state runs. Its contacts arrive after each physics step; the first
// accepted one of an armed swing hands the damage to the robot's controller.
#pragma once

#include "platform/audio/AudioSource.h"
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
    float DamageAmount = 0.f;      // health points sent on an accepted contact, >= 0
    int LayerNumber = 10;          // only colliders of objects on this layer (0..31) are accepted
    PlayerController* Control = nullptr;  // the nearest controller among the ancestors; found when created
    // Optional: played once on an accepted contact (a punch's thud, a blade's clang).
    engine::Ref<engine::AudioSource> ImpactSound;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    FIELDS(HitBoxDamage, Attack, IsSpecial, Type, TriggerEnter, DamageAmount, LayerNumber, ImpactSound)
};
