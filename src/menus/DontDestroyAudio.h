// Keeps its object (the menu music "MainMenu-SFX") alive across scene loads, from Start on.
#pragma once

#include "platform/core/Component.h"

class DontDestroyAudio : public engine::Component {
public:
    void Start() override;
    FIELDS(DontDestroyAudio)
};
