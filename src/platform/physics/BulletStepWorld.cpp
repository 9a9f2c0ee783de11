#include "platform/physics/BulletStepWorld.h"

namespace engine {

void BulletStepWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    // A kinematic body carries the static flag too (its mass is zero) and still moves.
    if (!o->isStaticObject() || o->isKinematicObject()) moving_.push_back(o);
}

void BulletStepWorld::Forget(btCollisionObject* o) {
    int i = moving_.findLinearSearch(o);
    if (i == moving_.size()) return;
    // Kept in the order of addition, as Bullet's own array walks them (pairs are found in that order).
    for (int k = i + 1; k < moving_.size(); ++k) moving_[k - 1] = moving_[k];
    moving_.pop_back();
}

void BulletStepWorld::removeCollisionObject(btCollisionObject* o) {
    Forget(o);
    btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void BulletStepWorld::removeRigidBody(btRigidBody* body) {
    // Bullet removes a body's collision object without the virtual call: forget it here as well.
    Forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void BulletStepWorld::updateAabbs() {
    // A static object is active only when forced awake; Bullet would then refresh its bounds each step.
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (int i = 0; i < moving_.size(); ++i)
        if (moving_[i]->isActive()) updateSingleAabb(moving_[i]);
}

void BulletStepWorld::saveKinematicState(btScalar dt) {
    for (int i = 0; i < moving_.size(); ++i) {
        btRigidBody* b = btRigidBody::upcast(moving_[i]);
        if (b && b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) b->saveKinematicState(dt);
    }
}

void BulletStepWorld::createPredictiveContacts(btScalar dt) {
    // Predictive contacts exist only for bodies with a continuous-collision motion threshold; the
    // rest need only their hit fraction reset, without predicting where they go.
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->getCcdSquareMotionThreshold() != 0.f) createPredictiveContactsInternal(&b, 1, dt);
        else b->setHitFraction(1.f);
    }
}

}  // namespace engine
