// The car's engine note: a loop per speed band, low revs to high, swapped as the car's ground speed
// crosses the bands, so the pitch rises and falls with speed. Runs in Update.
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
    float topSpeed = 30.f;     // m/s at which the last loop plays, > 0
    float hysteresis = 0.08f;  // fraction of a band the speed must pass beyond its edge to change, 0..0.5

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    int band() const { return band_; }  // the loop playing, -1 when none

    FIELDS(CarEngineSound, clips, topSpeed, hysteresis)

private:
    void Play(int band);
    engine::Ref<engine::AudioSource> source_;
    engine::Ref<engine::VehicleController> vehicle_;
    int band_ = -1;
};
