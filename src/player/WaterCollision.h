// What a player form runs into (trigger contacts, after the physics step): water loses the level,
// coins count into the session, health packs give back half of the missing health.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
class HealthManager;

class WaterCollision : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> coin;  // played when a coin is picked up
    std::shared_ptr<engine::AudioClip> hp;    // played when a health pack is picked up
    float currentHealth = 0.f;  // the missing health at the last health pack, >= 0

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    FIELDS(WaterCollision, coin, hp, currentHealth)

private:
    engine::Ref<HealthManager> health_;
    engine::Ref<engine::AudioSource> audio_;
};
