// Bullet's discrete dynamics world with the per-step walks over every collision object narrowed to
// the objects that can move. A level's static boxes (thousands) sit still between steps, so the
// bounds update, the kinematic-state save and the predictive-contact pass skip them; a sleeping body
// that nothing touched since its last prediction keeps that prediction instead of being predicted to
// the same pose again, a ball's prediction (read only for its bounds) is its place without its turn,
// and damping reuses its factors while the damping and step length stay; bodies
// touching nothing (falling, thrown) go through the solver together instead of one solver run each.
// Islands share no dynamic body, so they can be solved side by side on a few threads (when asked
// for), one solver each, and the motion prediction and integration of bodies split the same way:
// every body's and island's own work stays in Bullet's order, so the poses are the same bit for bit
// on any number of threads. Stepped by PhysicsWorld::FixedStep; its contact test (overlap queries, character
// motors) allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine {

class IslandManager;
class IslandSolver;
class WorkerPool;

class BulletStepWorld : public btDiscreteDynamicsWorld {
public:
    BulletStepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, IslandSolver* solver,
                    btCollisionConfiguration* config);
    ~BulletStepWorld() override;

    // Threads that share a step, the calling one included (1, the default: it alone; 0: up to four,
    // one fewer than the cores). The workers start with the first step that has enough bodies to
    // share out, and sleep between steps. One thread is the default because a step's pieces are
    // small (half a microsecond an island): on a desktop with other work running, the bodies'
    // memory moving between cores cost more than the shared solving saved (physics_bench,
    // BM_FixedStep500BallsOverCityOnThreads, measures it on the machine at hand).
    void SetThreads(int threads);
    int threads() const { return threads_; }

    void addCollisionObject(btCollisionObject* o, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* o) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;
    // Bullet's contactTest, but Bullet's own grows a fresh stack for its broadphase walk on every
    // call; this one keeps its stack.
    void ContactTest(btCollisionObject* probe, ContactResultCallback& cb);

    int movingCount() const { return moving_.size(); }
    IslandManager& islandManager() const { return *islandManager_; }

protected:
    void saveKinematicState(btScalar dt) override;
    void predictUnconstraintMotion(btScalar dt) override;
    void solveConstraints(btContactSolverInfo& info) override;
    void createPredictiveContacts(btScalar dt) override;
    void integrateTransforms(btScalar dt) override;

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
    // A run of one island's bodies and manifolds in islandBodies_ / islandManifolds_.
    struct Island {
        int firstBody, bodyCount, firstManifold, manifoldCount;
    };
    void ApplyDamping(btRigidBody& b, Rest* rest, btScalar dt);
    void Predict(btRigidBody* b, btScalar dt);
    void UpdateBounds(btCollisionObject* o);
    static bool PredictsPlaceOnly(const btRigidBody& b);
    WorkerPool* Pool();
    bool TouchesShared(btPersistentManifold** manifolds, int count) const;
    void Solve(const Island& island, IslandSolver& solver, const btContactSolverInfo& info);
    void SolveItem(int item, IslandSolver& solver, const btContactSolverInfo& info);
    bool AnyContinuous() const;
    void Forget(btCollisionObject* o);
    void PairTest(btCollisionObject* probe, btCollisionObject* other, const btDbvtVolume& probeBox, ContactResultCallback& cb);

    // Every object added that is not purely static: dynamic and kinematic bodies, and shapes that
    // follow a body. Static objects are moved only by PhysicsWorld, which updates their bounds itself.
    btAlignedObjectArray<btCollisionObject*> moving_;
    IslandManager* islandManager_ = nullptr;  // owned by Bullet's world, as its own manager was
    btAlignedObjectArray<const btDbvtNode*> walk_;
    btAlignedObjectArray<btCollisionObject*> untouched_;  // awake bodies of islands without contacts
    btAlignedObjectArray<Rest> rests_;
    btAlignedObjectArray<int> freeRests_;  // slots of rests_ left by removed bodies

    int threads_ = 1;
    std::unique_ptr<WorkerPool> pool_;
    std::vector<std::unique_ptr<IslandSolver>> solvers_;  // one per worker; the caller uses the world's
    // The step's islands with contacts, copied as the island manager hands them out. Those touching
    // a kinematic body are solved one after another on one thread, in their order: the solver marks
    // such a body (shared by islands) while it works on it.
    btAlignedObjectArray<btCollisionObject*> islandBodies_;
    btAlignedObjectArray<btPersistentManifold*> islandManifolds_;
    btAlignedObjectArray<Island> islands_, sharedIslands_;
};

}  // namespace engine
