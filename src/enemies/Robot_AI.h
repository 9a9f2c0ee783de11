// Movement and animation state of an enemy (robot, or vehicle with Is_Bike): wanders the nav-mesh
// until the player's current form comes within Detection_Radius, chases it, and stops within
// Attack_Radius (a robot then shoots). Decides every frame in Update.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Math.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine
class Transformation;

class Robot_AI : public engine::Component {
public:
    static constexpr float kChaseSpeed = 13.f;   // units per second
    static constexpr float kWanderSpeed = 3.5f;  // units per second

    // Tuning comes from the enemy's template; the class keeps no defaults of its own.
    float Detection_Radius = 0.f;  // units: chases within this distance of the player
    float Attack_Radius = 0.f;     // units: stops (and shoots) within this distance; below Detection_Radius
    bool Is_Bike = false;          // vehicle variant: moves like a robot, sets no animation parameters
    float wanderRadius = 0.f;      // units: radius around the enemy for a new wander destination
    float wanderTimer = 0.f;       // seconds between wander destinations, > 0
    engine::NavMeshAgent* agent = nullptr;
    engine::Animator* anim = nullptr;
    Transformation* transform_handler = nullptr;
    float timer = 0.f;             // seconds gathered towards the next wander destination

    void Start() override;
    void Update() override;

    // A nav-mesh point near a random point within `dist` of `origin`, over the areas of `layermask`
    // (-1: all). When the mesh has no point there, the sample's own "nothing" position is returned.
    static engine::Vector3 RandomNavSphere(const engine::Vector3& origin, float dist, int layermask);

    FIELDS(Robot_AI, Detection_Radius, Attack_Radius, Is_Bike, wanderRadius, wanderTimer, timer)
};
