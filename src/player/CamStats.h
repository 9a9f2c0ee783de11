// Camera settings carried by the gameplay camera rig; nothing reads them at run time (kept so the
// authored values stay with the rig).
#pragma once

#include "platform/core/Component.h"

class CamStats : public engine::Component {
public:
    float distance = 5;         // units
    float height = 1;           // units
    float rotationDamping = 3;  // per second
    float heightDamping = 2;    // per second

    FIELDS(CamStats, distance, height, rotationDamping, heightDamping)
};
