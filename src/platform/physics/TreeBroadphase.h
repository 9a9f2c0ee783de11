// Bullet's broadphase of two bounding-volume trees (objects at rest, objects that move), with a
// cheaper walk for a proxy whose leaf moved. When a moving body's bounds leave the stretched box
// its leaf was filed under, Bullet re-files the leaf and walks both trees for the boxes the new one
// touches: that walk is most of the broadphase in a city of thousands of blocks. This one visits
// the same nodes in the same order (the later child first, as Bullet's stack does) and so offers
// the same pairs to the pair cache in the same order, but tests a node's box in one SIMD compare
// instead of six branches, and fetches the sibling it will come back to while it descends. Poses
// come out bit for bit as with Bullet's own broadphase.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine {

class TreeBroadphase : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

private:
    // Offers every leaf of the tree under root whose box overlaps the moved leaf's box to the pair
    // cache, the moved leaf itself excepted.
    void Walk(const btDbvtNode* root, const btDbvtNode* moved);

    btAlignedObjectArray<const btDbvtNode*> stack_;  // kept between walks: a walk allocates nothing
};

}  // namespace engine
