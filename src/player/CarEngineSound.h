// The car's engine note: one loop per rev band, low to high, all playing at once on child audio
// sources; each frame (Update) the car's ground speed cross-fades the two bands it lies between,
// so the pitch rises and falls smoothly with speed without starting a sound. Stamping on the brake
// at speed plays the skid once. All of it is heard from the car.
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/physics/VehicleController.h"

class CarEngineSound : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> clips;  // engine loops from idle to full revs
    float topSpeed = 30.f;  // m/s at which only the last loop sounds, > 0
    float volume = 0.6f;    // loudness of the engine as a whole, 0..1
    std::shared_ptr<engine::AudioClip> brakeClip;  // the skid; none: braking is silent
    float skidSpeed = 6.f;  // m/s above which a brake of more than half skids, >= 0

    static constexpr float kMinDistance = 8.f;   // metres of full loudness around the car
    static constexpr float kMaxDistance = 80.f;  // metres at which it has faded out

    void Awake() override;
    void Update() override;

    // Weight of each of `bands` loops at `speed`: the two bands around speed / topSpeed share 1.
    static float BandWeight(int band, int bands, float speed, float topSpeed);
    const std::vector<engine::Ref<engine::AudioSource>>& sources() const { return sources_; }

    FIELDS(CarEngineSound, clips, topSpeed, volume, brakeClip, skidSpeed)

private:
    engine::Ref<engine::VehicleController> vehicle_;
    std::vector<engine::Ref<engine::AudioSource>> sources_;
    engine::Ref<engine::AudioSource> skid_;
    bool skidding_ = false;  // a skid has sounded since the brake went on
};
