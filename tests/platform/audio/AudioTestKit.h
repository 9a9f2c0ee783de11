// Small helpers of the audio tests: clips of an exact length and sources on fresh objects.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace audiotest {

constexpr int kRate = 22050;
constexpr float kFrame = 1.f / 60.f;

// A quiet tone of exactly `seconds` (a whole number of samples at 22050 Hz).
inline std::shared_ptr<engine::AudioClip> Tone(const std::string& name, double seconds) {
    std::vector<float> s(size_t(seconds * kRate + 0.5), 0.25f);
    return engine::AudioClip::FromSamples(name, s, kRate);
}

// A source on a new object; playOnAwake off so that tests start sounds themselves.
inline engine::AudioSource* Source(engine::Scene& scene, const std::string& name,
                                   std::shared_ptr<engine::AudioClip> clip = nullptr, int priority = 128) {
    engine::GameObject* g = scene.CreateObject(name);
    auto* s = g->AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    s->priority = priority;
    return s;
}

inline engine::AudioSystem& Audio() { return engine::Engine::Current().GetService<engine::AudioSystem>(); }
inline const engine::HeadlessAudioBackend& Channels() {
    return dynamic_cast<const engine::HeadlessAudioBackend&>(Audio().backend());
}
// Installs a silent audio system with `channels` mixing channels.
inline engine::AudioSystem& AudioWithChannels(int channels) {
    return engine::Engine::Current().SetService(std::make_unique<engine::AudioSystem>(
        std::make_unique<engine::HeadlessAudioBackend>(channels)));
}
// Clips playing on the silent backend's channels, by name, in channel order ("-" for idle).
inline std::string ChannelClips() {
    std::string out;
    for (auto& c : Channels().channels()) {
        if (!out.empty()) out += " ";
        out += c.clip ? c.clip->name : "-";
    }
    return out;
}

}  // namespace audiotest
