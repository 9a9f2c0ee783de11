// A label component with no behaviour: marks an object as a projectile.
#pragma once

#include "platform/core/Component.h"

class Projectile : public engine::Component {
public:
    FIELDS(Projectile)
};
