/*
 * Builds one looping source per clip in Awake, then in Update only changes their volumes from the
 * car's speed, so the loops keep running and merely fade into each other. A separate source for
 * the skid exists only when there is a brake clip.
 */
#include "player/CarEngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

using namespace engine;

void CarEngineSound::Awake() {
    vehicle_ = GetComponent<VehicleController>();
    sources_.clear();
    for (size_t i = 0; i < clips.size(); ++i) {
        GameObject* g = scene().CreateObject("Engine " + std::to_string(i), &transform());
        auto* s = g->AddComponent<AudioSource>();
        s->clip = clips[i];
        s->loop = true;
        s->volume = 0.f;
        s->playOnAwake = true;  // every band starts with the car and stops when the car is hidden
        s->spatialBlend = 1.f;
        s->minDistance = kMinDistance;
        s->maxDistance = kMaxDistance;
        // The clip and playOnAwake were set only after AddComponent, so an active source that is
        // not yet playing is started by hand.
        if (g->activeInHierarchy() && !s->isPlaying()) s->Play();
        sources_.push_back(s);
    }
    if (brakeClip) {
        auto* s = scene().CreateObject("Skid", &transform())->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->volume = volume;
        s->spatialBlend = 1.f;
        s->minDistance = kMinDistance;
        s->maxDistance = kMaxDistance;
        skid_ = s;
    }
}

float CarEngineSound::BandWeight(int band, int bands, float speed, float topSpeed) {
    if (bands <= 1) return band == 0 ? 1.f : 0.f;
    if (!(topSpeed > 0.f) || !std::isfinite(speed)) speed = 0.f;
    // Speed becomes a position along the bands: with 4 bands and topSpeed 30, 15 m/s gives 1.5, so
    // bands 1 and 2 weigh 0.5 each and the others 0.
    const float at = std::clamp(speed / topSpeed, 0.f, 1.f) * float(bands - 1);
    return std::max(0.f, 1.f - std::abs(at - float(band)));
}

void CarEngineSound::Update() {
    const VehicleController* car = vehicle_.get();
    const float speed = car ? car->speed() : 0.f;
    const int n = int(sources_.size());
    for (int i = 0; i < n; ++i)
        if (AudioSource* s = sources_[size_t(i)].get()) s->volume = volume * BandWeight(i, n, speed, topSpeed);
    const bool braking = car && car->brake() > 0.5f;
    // Easing the brake to half or less allows the next skid. Braking below skidSpeed does not set
    // the flag, so a skid can still sound if speed rises above it while the brake is held.
    if (!braking) skidding_ = false;
    else if (!skidding_ && speed > skidSpeed) {
        skidding_ = true;
        if (AudioSource* s = skid_.get(); s && s->isActiveAndEnabled()) s->PlayOneShot(brakeClip);
    }
}
