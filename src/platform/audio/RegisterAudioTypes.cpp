#include "platform/audio/RegisterAudioTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ScriptHooks.h"
#include "platform/core/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes() {
    TypeRegistry::RegisterComponent<AudioSource>();
    TypeRegistry::RegisterComponent<AudioListener>();
    Assets::RegisterLoader<AudioClip>([](const std::string& contentPath, const std::string& fullPath) {
        std::shared_ptr<AudioClip> clip = AudioClip::LoadFile(fullPath, Assets::DisplayPath(contentPath));
        // Sounds load with the scene or template that names them; the output gets them ready then.
        if (Engine::HasCurrent())
            if (AudioSystem* audio = Engine::Current().FindService<AudioSystem>()) audio->backend().Prepare(*clip);
        return clip;
    });
    // `dump PATH` and `tree` show what an object's sources play and how loud each is heard, so a
    // script can check the volume settings and positional sound end to end.
    ScriptHooks::RegisterDescriber([](const GameObject& g, nlohmann::ordered_json& out) {
        const AudioSystem* system = Engine::HasCurrent() ? Engine::Current().FindService<AudioSystem>() : nullptr;
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& c : g.components()) {
            const auto* s = dynamic_cast<const AudioSource*>(c.get());
            if (!s) continue;
            nlohmann::ordered_json j;
            j["clip"] = s->clip ? (Assets::PathOf(s->clip.get()).empty() ? s->clip->name : Assets::PathOf(s->clip.get()))
                                : std::string();
            j["playing"] = s->isPlaying();         // its clip or any one-shot
            j["clipPlaying"] = s->clipPlaying();  // its own clip
            float gain = 0.f, pan = 0.f;
            if (system && system->Heard(*s, gain, pan)) {
                j["gain"] = gain;
                j["pan"] = pan;
            }
            list.push_back(std::move(j));
        }
        if (!list.empty()) out["audio"] = std::move(list);
    });
}

}  // namespace engine
