#include "platform/physics/IslandManager.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine {

namespace {
// The walks' test for an object that never moves: static and not kinematic (a kinematic body
// carries both flags).
bool PurelyStatic(const btCollisionObject* o) { return o->isStaticObject() && !o->isKinematicObject(); }

struct ByWorldIndex {
    bool operator()(const btCollisionObject* a, const btCollisionObject* b) const {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    }
};
}  // namespace

void IslandManager::Added(btCollisionObject* o) {
    if (!PurelyStatic(o)) {
        // The newest object has the last index: the list stays in order.
        walked_.push_back(o);
        return;
    }
    // What Bullet's walks leave on a static object every step: no island, no solver slot, a whole step.
    o->setIslandTag(-1);
    o->setCompanionId(-2);
    o->setHitFraction(1.f);
}

void IslandManager::Removed(btCollisionObject* o) {
    const int i = walked_.findLinearSearch(o);
    if (i == walked_.size()) return;
    walked_.removeAtIndex(i);
    unsorted_ = true;
}

void IslandManager::SortByWorldIndex() {
    if (unsorted_) walked_.quickSort(ByWorldIndex());
    unsorted_ = false;
}

void IslandManager::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
    // Bullet's numbering: bodies that contacts move get 0, 1, 2... in array order; every object's
    // solver slot and hit fraction are reset.
    SortByWorldIndex();
    int index = 0;
    for (int i = 0; i < walked_.size(); ++i) {
        btCollisionObject* o = walked_[i];
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1.f);
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void IslandManager::storeIslandActivationState(btCollisionWorld*) {
    // Each numbered body learns its island and its element learns where the body sits in the
    // world's array (the island builder reads the bodies from there).
    int index = 0;
    for (int i = 0; i < walked_.size(); ++i) {
        btCollisionObject* o = walked_[i];
        if (!o->isStaticOrKinematicObject()) {
            o->setIslandTag(getUnionFind().find(index));
            getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
            ++index;
        } else {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
        }
    }
}

}  // namespace engine
