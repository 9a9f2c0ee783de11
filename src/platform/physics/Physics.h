// Physics queries and settings for game code, acting on the active scene's physics world:
// ray casts, sphere casts, overlap spheres, ignored collider pairs and layer pairs. Callable at any
// point of the frame; queries see the poses of the last fixed step (SyncTransforms adds later moves).
#pragma once

#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class PhysicsWorld;

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = ~(1 << 2);  // every layer but "Ignore Raycast"

    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = 1e30f, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = 1e30f, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // The same without allocating once `results` has grown: clears it and fills it.
    static int OverlapSphereNonAlloc(const Vector3& position, float radius, std::vector<Collider*>& results,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    static void SyncTransforms();

    // The active scene's world (made on first use); asserts when no scene is loaded.
    static PhysicsWorld& world();
};

}  // namespace engine
