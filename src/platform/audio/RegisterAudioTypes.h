// Registers the audio components (AudioSource, AudioListener) and the loader of sound assets
// (WAV and OGG files under content/, e.g. "sounds/coin.wav"). Called once at start-up.
#pragma once

namespace engine {

void RegisterAudioTypes();

}  // namespace engine
