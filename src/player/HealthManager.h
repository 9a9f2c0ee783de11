// The health of one player form (robot, car or dino): takes "ApplyDamage" from enemy weapons,
// drives the health bar and the damage flash, and at death plays the form's death, takes the
// controls away and reports the lost level. Acts only when damaged; the flash closes on real time.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

class HealthManager : public engine::Component {
public:
    float playerHealth = 100.f;  // current health, <= MaxHealth; at or below 0 the form dies
    float MaxHealth = 100.f;     // full health, > 0
    engine::Ref<engine::Image> playerHealthSlider;  // filled image: fill = playerHealth / MaxHealth
    engine::Ref<engine::GameObject> DamagImg;        // on-screen flash shown for 0.3 s after each hit
    std::vector<engine::Ref<engine::GameObject>> disableControlles;  // on-screen controls hidden at death
    bool robot = false;  // which form this is; exactly one of the three is expected
    bool Car = false;
    bool Zebra = false;  // the dino
    engine::Ref<engine::GameObject> blast;                        // the car's explosion, shown at its death
    std::vector<engine::Ref<engine::GameObject>> bulletParticles;  // the robot's gun effects, hidden at its death
    bool PlayerDead = false;
    bool deadOnce = true;  // cleared at death so that death is handled once
    engine::Ref<engine::Transform> player;  // own transform: where the death animation is looked up
    std::shared_ptr<engine::AudioClip> damageSound;  // played on the form's audio source at each hit; optional

    static constexpr float kFlashSeconds = 0.3f;  // real seconds the damage flash stays up

    void Start() override;
    void OnDisable() override;

    void ApplyDamage(float Damage);
    void UpdateSlider();
    void DisableAllControlles();
    engine::Sequence CloseImg();

    FIELDS(HealthManager, playerHealth, MaxHealth, playerHealthSlider, DamagImg, disableControlles, robot, Car,
           Zebra, blast, bulletParticles, PlayerDead, deadOnce, damageSound)
    METHODS(HealthManager, ApplyDamage, UpdateSlider, DisableAllControlles)

private:
    void Die();
    bool flashOpen_ = false;  // the flash sequence is running
    double flashUntil_ = 0;   // real time (Time::realtimeSinceStartup) the flash comes down
};
