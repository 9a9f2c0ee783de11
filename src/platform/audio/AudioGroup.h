// Which of the player's two volume settings a sound follows.
#pragma once

#include "platform/core/Reflection.h"

namespace engine {

enum class AudioGroup { Effects, Music };

}  // namespace engine

ENUM_NAMES(engine::AudioGroup, Effects, Music)
