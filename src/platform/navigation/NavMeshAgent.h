// An object that walks the scene's nav-mesh. It joins the scene's Detour crowd in OnEnable and
// leaves it in OnDisable / OnDestroy; after Update each frame the crowd moves it and it writes its
// position and facing to its transform. With updatePosition off the crowd still moves the agent
// (nextPosition) but the transform is left to others, so root motion can carry the character along
// the agent's path.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class NavMesh;

// How carefully an agent steers around other agents. Higher qualities test more velocities per
// frame and cost more; with many agents bunched on one target, low quality costs about half as much
// again as none (bench/navigation_bench.cpp).
enum class ObstacleAvoidanceType : uint8_t {
    NoObstacleAvoidance,  // only pushes apart agents that overlap
    LowQualityObstacleAvoidance,
    MedQualityObstacleAvoidance,
    GoodQualityObstacleAvoidance,
    HighQualityObstacleAvoidance,
};

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;             // top speed, units per second, >= 0
    float acceleration = 8.f;       // units per second squared, >= 0
    float angularSpeed = 120.f;     // turn rate towards the walking direction, degrees per second, >= 0
    float stoppingDistance = 0.f;   // stops this far from the destination, units, >= 0
    float radius = 0.5f;            // units, > 0: keeps others this far off
    float height = 2.f;             // units, > 0
    bool isStopped = false;         // true: brakes and stays; destinations given meanwhile wait
    bool updateRotation = true;     // false: leaves the facing to other components (aiming)
    // false: the agent walks on without moving the transform; game code moves the character
    // towards nextPosition (by root motion, say) and may pull the agent back with SetNextPosition.
    // Switched back on, the transform jumps to the agent.
    bool updatePosition = true;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::LowQualityObstacleAvoidance;

    // Walks to the nav-mesh point nearest `target`. False, keeping the current destination, when
    // the target is not finite, the agent is not on a nav-mesh, or no mesh point is near the target.
    bool SetDestination(const Vector3& target);
    // Moves the agent to the mesh point nearest `position` at once and forgets its path; false when
    // there is none near.
    bool Warp(const Vector3& position);
    // Forgets the destination; the agent brakes where it is.
    void ResetPath();

    const Vector3& destination() const { return destination_; }
    bool hasPath() const { return hasTarget_ && !arrived_; }
    bool pathPending() const;
    // Units along the path to the destination (or to the nearest reachable point); 0 with no path.
    float remainingDistance() const { return hasPath() ? remaining_ : 0.f; }
    Vector3 velocity() const { return velocity_; }
    // Where the crowd steers it this frame, before it meets others (units per second).
    Vector3 desiredVelocity() const;
    // The agent's own position on the mesh (the transform's while updatePosition is on and nobody
    // moved it); the transform's position when the agent is not on a mesh.
    Vector3 nextPosition() const;
    // Moves the agent along the mesh surface towards `position` (as far as the mesh allows, without
    // replanning), and with updatePosition on the transform with it.
    void SetNextPosition(const Vector3& position);
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnReuse() override;  // a pooled agent handed out again: no path, no motion left over
    void OnSceneLeaving() override { OnDisable(); }  // a scene move: out of the old scene's crowd
    void OnSceneEntered() override { OnEnable(); }   // and into the new scene's

    FIELDS(NavMeshAgent, speed, acceleration, angularSpeed, stoppingDistance, radius, height, isStopped,
           updateRotation, updatePosition, obstacleAvoidanceType)
    METHODS(NavMeshAgent, ResetPath)

private:
    friend class NavMesh;
    void RememberApplied() {
        appliedSpeed_ = speed;
        appliedAcceleration_ = acceleration;
        appliedRadius_ = radius;
        appliedHeight_ = height;
        appliedAvoidance_ = obstacleAvoidanceType;
    }

    NavMesh* service_ = nullptr;
    int crowdIndex_ = -1;
    Vector3 destination_{0.f};
    Vector3 target_{0.f};            // destination snapped to the mesh
    unsigned targetRef_ = 0;          // its polygon
    bool hasTarget_ = false;
    bool targetDirty_ = false;        // to be handed to the crowd after Update
    bool targetDeferred_ = false;     // a small move of a moving destination, handed over later
    Vector3 seenTarget_{INFINITY};    // target_ as the crowd hand-over last saw it
    bool arrived_ = false;
    bool stoppedApplied_ = false;
    bool warnedOffMesh_ = false;
    bool appliedUpdatePosition_ = true;
    float remaining_ = 0.f;
    float sinceFullRequest_ = 0.f;    // seconds since the crowd last planned a whole path
    Vector3 velocity_{0.f};
    unsigned long long writtenVersion_ = ~0ull;  // transform version after our own write
    Vector3 writtenPosition_{0.f};              // world position the crowd last gave the transform
    // The values last handed to the crowd, to notice changes of the public fields.
    float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
    ObstacleAvoidanceType appliedAvoidance_ = ObstacleAvoidanceType::NoObstacleAvoidance;
};

}  // namespace engine

ENUM_NAMES(engine::ObstacleAvoidanceType, NoObstacleAvoidance, LowQualityObstacleAvoidance,
           MedQualityObstacleAvoidance, GoodQualityObstacleAvoidance, HighQualityObstacleAvoidance)
