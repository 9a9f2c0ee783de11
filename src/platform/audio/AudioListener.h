// The ear of the scene (on the camera): positional sources are heard from its place, panned by its
// right-hand side. The most recently enabled listener hears; with none, every sound plays flat.
// Also the global pause of all game sound:
//   AudioListener::pause = true;   // every source holds where it is
//   AudioListener::pause = false;  // and continues from there
// The flag belongs to the current engine's AudioSystem, so each engine (each test) starts unpaused.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    struct PauseFlag {
        PauseFlag& operator=(bool on);
        operator bool() const;
    };
    static inline PauseFlag pause;

    void OnEnable() override;
    void OnDisable() override;

    FIELDS(AudioListener)
};

}  // namespace engine
