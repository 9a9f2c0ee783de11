/*
 * Static front for game code that passes each call on to the physics world of the scene active at
 * that moment. Nothing is kept here, so a call made after a scene change reaches the new scene's
 * world. The world's overlap queries append to a list, so the wrappers here either hand them a
 * fresh vector or clear the caller's first. Argument checks are left to the world.
 */
#include "platform/physics/Physics.h"

#include <cassert>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

PhysicsWorld& Physics::world() {
    Scene* s = Engine::Current().scenes().activeScene();
    assert(s && "physics queries need an active scene");
    return s->GetService<PhysicsWorld>();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return world().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // The world always wants somewhere to write the hit; this overload drops it and keeps only the
    // yes or no.
    RaycastHit hit;
    return world().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    return world().SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}
std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    // A new vector for each call, so a caller that queries often does better with the NonAlloc
    // form, which reuses its own.
    std::vector<Collider*> out;
    world().OverlapSphere(position, radius, out, layerMask, triggers);
    return out;
}
int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::vector<Collider*>& results, int layerMask,
                                   QueryTriggerInteraction triggers) {
    // The world appends and returns how many it added. Clearing first makes that count equal
    // results.size(), and clear() keeps the capacity, so a reused vector stops allocating once it
    // is large enough.
    results.clear();
    return world().OverlapSphere(position, radius, results, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                           int layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    world().OverlapBox(center, halfExtents, orientation, out, layerMask, triggers);
    return out;
}
int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::vector<Collider*>& results,
                                const Quaternion& orientation, int layerMask, QueryTriggerInteraction triggers) {
    results.clear();
    // The argument order differs from the world's: here results comes before orientation so that
    // orientation can have a default, while the world takes orientation first.
    return world().OverlapBox(center, halfExtents, orientation, results, layerMask, triggers);
}
std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius, int layerMask,
                                               QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    world().OverlapCapsule(point0, point1, radius, out, layerMask, triggers);
    return out;
}
int Physics::OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                    std::vector<Collider*>& results, int layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the query, so a refused radius or end point leaves an empty list and not the
    // hits of the previous call.
    results.clear();
    return world().OverlapCapsule(point0, point1, radius, results, layerMask, triggers);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { world().IgnoreCollision(a, b, ignore); }
bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) { return world().GetIgnoreCollision(a, b); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { world().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return world().GetIgnoreLayerCollision(a, b); }
Vector3 Physics::gravity() { return world().gravity(); }
void Physics::SetGravity(const Vector3& g) { world().SetGravity(g); }
void Physics::SyncTransforms() { world().SyncTransforms(); }

}  // namespace engine
