#include "platform/audio/RegisterAudioTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes() {
    TypeRegistry::RegisterComponent<AudioSource>();
    TypeRegistry::RegisterComponent<AudioListener>();
    Assets::RegisterLoader<AudioClip>([](const std::string& contentPath, const std::string& fullPath) {
        return AudioClip::LoadFile(fullPath, Assets::DisplayPath(contentPath));
    });
}

}  // namespace engine
