// A label component with no behaviour: marks the place where a spawner stands.
#pragma once

#include "platform/core/Component.h"

class ObjectSpawner : public engine::Component {
public:
    FIELDS(ObjectSpawner)
};
