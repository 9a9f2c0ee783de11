// A waypoint marker: seen while a scene is authored, hidden in play. At Start it switches off its
// object's renderer, if it has one.
#pragma once

#include "platform/core/Component.h"

class Waypoint : public engine::Component {
public:
    void Start() override;
    FIELDS(Waypoint)
};
