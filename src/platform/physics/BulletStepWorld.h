// Bullet's discrete dynamics world with the per-step walks over every collision object narrowed to
// the objects that can move. A level's static boxes (thousands) sit still between steps, so the
// bounds update, the kinematic-state save and the predictive-contact pass skip them; a sleeping body
// that nothing touched since its last prediction keeps that prediction instead of being predicted to
// the same pose again, and damping reuses its factors while the damping and step length stay; bodies
// touching nothing (falling, thrown) go through the solver together instead of one solver run each.
// Stepped by PhysicsWorld::FixedStep; its contact test (overlap queries, character motors) allocates
// nothing.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

class BulletStepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;
    // Bullet's contactTest, but Bullet's own grows a fresh stack for its broadphase walk on every
    // call; this one keeps its stack.
    void ContactTest(btCollisionObject* probe, ContactResultCallback& cb);

    int movingCount() const { return moving_.size(); }

protected:
    void saveKinematicState(btScalar dt) override;
    void predictUnconstraintMotion(btScalar dt) override;
    void solveConstraints(btContactSolverInfo& info) override;
    void createPredictiveContacts(btScalar dt) override;

private:
    // What Bullet's prediction of a sleeping body at rest read and wrote: while the pose and the
    // (zero) velocities are the same and nobody replaced the predicted pose, predicting again would
    // write the same bits. One per rigid body in the world, found by the body's user index 3.
    struct Rest {
        btTransform pose;
        btVector3 linear, angular;
        btTransform predicted;
        bool valid = false;
        // The damping factors of the body's last step, (1 - damping)^dt for linear and angular
        // velocity, and what they were computed from: two powers per body and step otherwise,
        // with the same damping and step length every time.
        btScalar linearDamping = -1, angularDamping = -1, dampedStep = -1;
        btScalar linearFactor = 1, angularFactor = 1;
    };
    void ApplyDamping(btRigidBody& b, Rest* rest, btScalar dt);
    void Forget(btCollisionObject* o);
    void PairTest(btCollisionObject* probe, btCollisionObject* other, const btDbvtVolume& probeBox, ContactResultCallback& cb);

    // Every object added that is not purely static: dynamic and kinematic bodies, and shapes that
    // follow a body. Static objects are moved only by PhysicsWorld, which updates their bounds itself.
    btAlignedObjectArray<btCollisionObject*> moving_;
    btAlignedObjectArray<const btDbvtNode*> walk_;
    btAlignedObjectArray<btCollisionObject*> untouched_;  // awake bodies of islands without contacts
    btAlignedObjectArray<Rest> rests_;
    btAlignedObjectArray<int> freeRests_;  // slots of rests_ left by removed bodies
};

}  // namespace engine
