// Physics queries and settings for game code, acting on the active scene's physics world:
// ray casts, sphere casts, overlap spheres, boxes and capsules, ignored collider pairs and layer pairs. Callable at any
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

    // An oriented box: centre, half edge lengths (units, each > 0) and rotation.
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion(1, 0, 0, 0),
                                             int layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static int OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                                  const Quaternion& orientation = Quaternion(1, 0, 0, 0), int layerMask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // A capsule given by the centres of its two end spheres and its radius (units, > 0).
    static std::vector<Collider*> OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                                 int layerMask = AllLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static int OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                      std::vector<Collider*>& results, int layerMask = AllLayers,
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
