// On the gun's bullet particle system: when a bullet particle strikes something (reported after the
// particles are simulated in LateUpdate), moves the one impact effect there and plays it. Bullets
// deal no damage: a burst's damage is sent once when it starts.
#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/render/ParticleSystem.h"

class BulletScript : public engine::Component {
public:
    engine::Ref<engine::Transform> hitEffect;  // optional; carries a particle system, reused for every impact
    engine::Ref<engine::ParticleSystem> part;  // the system this sits on, found at start
    std::vector<engine::ParticleCollisionEvent> collisionEvents;  // reused buffer of one contact's events

    void Start() override;
    void OnParticleCollision(engine::GameObject& other) override;

    FIELDS(BulletScript, hitEffect)
};
