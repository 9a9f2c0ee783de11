// Drives a traffic car along a closed loop of road points at a steady speed, turning smoothly into
// each leg; it stops once the car's health says it is dead. Moves in Update.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Math.h"

class EnemyHealthManager;

class WaypointDriver : public engine::Component {
public:
    std::vector<engine::Vector3> Waypoints;  // world points of the loop, driven in order and back to the first
    int StartIndex = 0;                      // the point it starts at (the car is put there at start)
    float Speed = 12.f;                      // units per second, >= 0
    float TurnRate = 4.f;                    // interpolation factor per second towards the leg's heading
    float ArriveDistance = 1.5f;             // units: a point counts as reached this close
    int current = 0;                         // index of the point driven to

    void Start() override;
    void Update() override;

    FIELDS(WaypointDriver, Waypoints, StartIndex, Speed, TurnRate, ArriveDistance, current)

private:
    EnemyHealthManager* health_ = nullptr;
};
