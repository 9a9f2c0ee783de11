#include "player/CarEngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

using namespace engine;

void CarEngineSound::Awake() {
    source_ = GetComponent<AudioSource>();
    vehicle_ = GetComponent<VehicleController>();
}

void CarEngineSound::OnEnable() { Play(0); }

void CarEngineSound::OnDisable() {
    if (AudioSource* s = source_.get()) s->Stop();
    band_ = -1;
}

void CarEngineSound::Play(int band) {
    AudioSource* s = source_.get();
    if (!s || clips.empty()) return;
    band = std::clamp(band, 0, int(clips.size()) - 1);
    band_ = band;
    s->clip = clips[size_t(band)];
    s->loop = true;
    s->Play();
}

void CarEngineSound::Update() {
    const VehicleController* car = vehicle_.get();
    if (!car || clips.empty() || !(topSpeed > 0.f)) return;
    const int n = int(clips.size());
    // Position on the band scale: band k covers [k, k + 1).
    const float at = std::min(car->speed() / topSpeed * float(n - 1) + 0.5f, float(n) - 0.001f);
    if (band_ < 0) {
        Play(int(at));
        return;
    }
    if (at >= float(band_ + 1) + hysteresis || at < float(band_) - hysteresis) Play(int(std::floor(at)));
}
