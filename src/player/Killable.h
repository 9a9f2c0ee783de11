// Something the player's attacks can kill (the enemies' health derives from it): the player's side
// asks it whether it still lives without depending on the module that defines it.
#pragma once

#include "platform/core/Component.h"

class Killable : public engine::Component {
public:
    virtual bool IsDead() const = 0;
};
