// Bullet's island manager with its two walks over every collision object narrowed to the objects
// that are not purely static. Before each step's islands are built, Bullet numbers the bodies that
// move under contacts, resets every object's solver slot and hit fraction, and afterwards writes
// each object's island; a level's static boxes (thousands) get the same values every step, so they
// are given them once, when added, and the walks skip them. The bodies are numbered in the order
// of the world's object array, as Bullet numbers them, so the islands, their order and the poses
// are the same bit for bit.
#pragma once

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <LinearMath/btAlignedObjectArray.h>

class btCollisionObject;

namespace engine {

class IslandManager : public btSimulationIslandManager {
public:
    // Called for every object the world adds (after Bullet filed it) and removes (before).
    void Added(btCollisionObject* o);
    void Removed(btCollisionObject* o);

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

private:
    void SortByWorldIndex();

    // Objects that are not purely static, by their index in the world's object array.
    btAlignedObjectArray<btCollisionObject*> walked_;
    bool unsorted_ = false;  // Bullet fills a removed object's slot with its last one
};

}  // namespace engine
