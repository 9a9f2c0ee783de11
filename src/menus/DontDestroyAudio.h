// Keeps its object (the menu music "MainMenu-SFX") alive across scene loads, from Start on. When an
// object of the same name is kept already, this one removes itself instead, so re-entering the
// main menu never keeps a second copy.
#pragma once

#include "platform/core/Component.h"

class DontDestroyAudio : public engine::Component {
public:
    void Start() override;
    FIELDS(DontDestroyAudio)
};
