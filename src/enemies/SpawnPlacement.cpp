/*
 * Find repeats Search until a candidate is usable, with the zero vector as the sign of failure
 * between them.
 */
#include "enemies/SpawnPlacement.h"

#include "platform/core/Random.h"
#include "platform/navigation/NavMesh.h"

using namespace engine;

Vector3 SpawnPlacement::Search(const Vector3& centre, float radius, float minDistance) {
    Vector3 candidate = centre + Random::insideUnitSphere() * radius;
    NavMeshHit hit;
    Vector3 found = NavMesh::SamplePosition(candidate, radius, kAllAreas, hit) ? hit.position : Vector3(0.f);
    // A failed sample passes through this test too, but both outcomes are then the zero vector.
    return Vec3::Distance(found, centre) >= minDistance ? found : Vector3(0.f);
}

bool SpawnPlacement::Find(const Vector3& centre, float radius, float minDistance, int tries, Vector3& out) {
    for (int i = 0; i < tries; ++i) {
        Vector3 p = Search(centre, radius, minDistance);
        if (p != Vector3(0.f)) {
            out = p;
            return true;
        }
    }
    // Here out is left untouched, also when tries is zero.
    return false;
}
