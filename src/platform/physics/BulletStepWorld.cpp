#include "platform/physics/BulletStepWorld.h"

#include <cstring>
#include <new>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "platform/core/WorkerPool.h"
#include "platform/physics/IslandManager.h"
#include "platform/physics/IslandSolver.h"

namespace engine {

namespace {
// Below these a step is not worth sharing out: handing out a run costs about a microsecond, and a
// worker that sleeps takes longer than that to wake.
constexpr int kSharedBodies = 64;   // bodies that can move
constexpr int kSharedIslands = 8;   // islands with contacts
constexpr int kBodyChunk = 32;      // bodies predicted or integrated per piece
constexpr int kIslandChunk = 4;     // solver items per piece
}  // namespace

BulletStepWorld::BulletStepWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, IslandSolver* solver,
                                 btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // Bullet's island manager gives way to one that skips static objects; the world still owns it
    // and frees it as Bullet allocated its own.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    islandManager_ = new (btAlignedAlloc(sizeof(IslandManager), 16)) IslandManager();
    m_islandManager = islandManager_;
}

BulletStepWorld::~BulletStepWorld() = default;

void BulletStepWorld::SetThreads(int threads) {
    if (threads <= 0) threads = WorkerPool::DefaultWorkers() + 1;
    if (threads == threads_) return;
    threads_ = threads;
    pool_.reset();  // joins the old workers; the next busy step starts new ones
    solvers_.clear();
}

WorkerPool* BulletStepWorld::Pool() {
    if (threads_ <= 1 || m_nonStaticRigidBodies.size() < kSharedBodies) return nullptr;
    if (!pool_) {
        pool_ = std::make_unique<WorkerPool>(threads_ - 1);
        solvers_.resize(size_t(threads_ - 1));
        for (auto& s : solvers_) s = std::make_unique<IslandSolver>();
    }
    return pool_.get();
}

void BulletStepWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    islandManager_->Added(o);
    // A kinematic body carries the static flag too (its mass is zero) and still moves.
    if (!o->isStaticObject() || o->isKinematicObject()) moving_.push_back(o);
    if (btRigidBody::upcast(o) && o->getUserIndex3() < 0) {
        int slot = rests_.size();
        if (freeRests_.size() > 0) {
            slot = freeRests_[freeRests_.size() - 1];
            freeRests_.pop_back();
        } else {
            rests_.expandNonInitializing();
        }
        rests_[slot].valid = false;
        o->setUserIndex3(slot);
    }
}

void BulletStepWorld::Forget(btCollisionObject* o) {
    islandManager_->Removed(o);
    // Bullet may remove a body through both removal paths: the slot is released once.
    if (const int slot = o->getUserIndex3(); slot >= 0 && btRigidBody::upcast(o)) {
        rests_[slot].valid = false;
        freeRests_.push_back(slot);
        o->setUserIndex3(-1);
    }
    int i = moving_.findLinearSearch(o);
    if (i == moving_.size()) return;
    // Kept in the order of addition (pairs are found in this order). Bullet's own array moves its last
    // object into a removed one's place, so after a removal the two orders differ; this one is still
    // the same from run to run, which is what repeatable steps need.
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
        if (moving_[i]->isActive()) UpdateBounds(moving_[i]);
}

void BulletStepWorld::UpdateBounds(btCollisionObject* o) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
        updateSingleAabb(o);
        return;
    }
    // Bullet's bounds of a ball, the same sums in the same order, without the virtual calls of its
    // general path (the shape's bounds twice, each asking the margin three times): the ball at its
    // pose and, for a dynamic body under continuous collision detection, at its predicted pose,
    // each grown by the contact breaking threshold.
    const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
    const btVector3 extent(r, r, r);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    const btVector3& at = o->getWorldTransform().getOrigin();
    btVector3 lo = at - extent, hi = at + extent;
    lo -= threshold;
    hi += threshold;
    if (getDispatchInfo().m_useContinuous && o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        !o->isStaticOrKinematicObject()) {
        const btVector3& next = o->getInterpolationWorldTransform().getOrigin();
        btVector3 lo2 = next - extent, hi2 = next + extent;
        lo2 -= threshold;
        hi2 += threshold;
        lo.setMin(lo2);
        hi.setMax(hi2);
    }
    // Bounds too large to be a moving ball (a body flung to infinity): Bullet's path takes the
    // body out of the simulation and says so.
    if (!o->isStaticObject() && !((hi - lo).length2() < btScalar(1e12))) {
        updateSingleAabb(o);
        return;
    }
    getBroadphase()->setAabb(o->getBroadphaseHandle(), lo, hi, getDispatcher());
}

namespace {

// Hands the points an algorithm finds to a contact callback, as Bullet's own contact test does.
class CallbackResult : public btManifoldResult {
public:
    CallbackResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                   btCollisionWorld::ContactResultCallback& cb)
        : btManifoldResult(a, b), cb_(cb) {
        m_closestPointDistanceThreshold = cb.m_closestDistanceThreshold;
    }
    void addContactPoint(const btVector3& normalOnB, const btVector3& pointOnB, btScalar depth) override {
        if (depth > m_closestPointDistanceThreshold) return;
        const bool swapped = m_manifoldPtr && m_manifoldPtr->getBody0() != m_body0Wrap->getCollisionObject();
        const btCollisionObjectWrapper* w0 = swapped ? m_body1Wrap : m_body0Wrap;
        const btCollisionObjectWrapper* w1 = swapped ? m_body0Wrap : m_body1Wrap;
        const btVector3 pointOnA = pointOnB + normalOnB * depth;
        btManifoldPoint p(w0->getWorldTransform().invXform(swapped ? pointOnB : pointOnA),
                          w1->getWorldTransform().invXform(swapped ? pointOnA : pointOnB), normalOnB, depth);
        p.m_positionWorldOnA = pointOnA;
        p.m_positionWorldOnB = pointOnB;
        p.m_partId0 = swapped ? m_partId1 : m_partId0;
        p.m_partId1 = swapped ? m_partId0 : m_partId1;
        p.m_index0 = swapped ? m_index1 : m_index0;
        p.m_index1 = swapped ? m_index0 : m_index1;
        cb_.addSingleResult(p, w0, p.m_partId0, p.m_index0, w1, p.m_partId1, p.m_index1);
    }

private:
    btCollisionWorld::ContactResultCallback& cb_;
};

}  // namespace

void BulletStepWorld::PairTest(btCollisionObject* probe, btCollisionObject* other, const btDbvtVolume& probeBox,
                               ContactResultCallback& cb) {
    btCollisionObjectWrapper a(nullptr, probe->getCollisionShape(), probe, probe->getWorldTransform(), -1, -1);
    auto test = [&](const btCollisionObjectWrapper& b, int child) {
        btCollisionAlgorithm* algorithm = getDispatcher()->findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (!algorithm) return;
        CallbackResult result(&a, &b, cb);
        result.setShapeIdentifiersB(-1, child);
        algorithm->processCollision(&a, &b, getDispatchInfo(), &result);
        algorithm->~btCollisionAlgorithm();
        getDispatcher()->freeCollisionAlgorithm(algorithm);
    };
    const btCollisionShape* shape = other->getCollisionShape();
    const btTransform& t = other->getWorldTransform();
    if (!shape->isCompound()) {
        test(btCollisionObjectWrapper(nullptr, shape, other, t, -1, -1), -1);
        return;
    }
    // Bullet's compound algorithm allocates its child list each time it is made: the children are
    // tested one by one here instead.
    auto* compound = static_cast<const btCompoundShape*>(shape);
    btCollisionObjectWrapper parent(nullptr, shape, other, t, -1, -1);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* part = compound->getChildShape(i);
        const btTransform pt = t * compound->getChildTransform(i);
        btVector3 lo, hi;
        part->getAabb(pt, lo, hi);
        if (!Intersect(btDbvtVolume::FromMM(lo, hi), probeBox)) continue;
        test(btCollisionObjectWrapper(&parent, part, other, pt, -1, i), i);
    }
}

void BulletStepWorld::ContactTest(btCollisionObject* probe, ContactResultCallback& cb) {
    auto* dbvt = dynamic_cast<btDbvtBroadphase*>(getBroadphase());
    if (!dbvt) {
        btDiscreteDynamicsWorld::contactTest(probe, cb);
        return;
    }
    btVector3 lo, hi;
    probe->getCollisionShape()->getAabb(probe->getWorldTransform(), lo, hi);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (btDbvt& tree : dbvt->m_sets) {
        if (!tree.m_root) continue;
        walk_.resize(0);
        walk_.push_back(tree.m_root);
        while (walk_.size() > 0) {
            const btDbvtNode* node = walk_[walk_.size() - 1];
            walk_.pop_back();
            if (!Intersect(node->volume, box)) continue;
            if (node->isinternal()) {
                walk_.push_back(node->childs[0]);
                walk_.push_back(node->childs[1]);
                continue;
            }
            auto* proxy = static_cast<btBroadphaseProxy*>(node->data);
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (other != probe && cb.needsCollision(proxy)) PairTest(probe, other, box, cb);
        }
    }
}

void BulletStepWorld::saveKinematicState(btScalar dt) {
    for (int i = 0; i < moving_.size(); ++i) {
        btRigidBody* b = btRigidBody::upcast(moving_[i]);
        if (b && b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) b->saveKinematicState(dt);
    }
}

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void BulletStepWorld::predictUnconstraintMotion(btScalar dt) {
    // Bullet's own pass (damping, then the pose the body would reach unhindered, into its
    // interpolation pose; only the place for a ball), for every body that is not static or kinematic. Each body reads and
    // writes only itself and its own rest record, so the bodies are shared out among the threads.
    const int count = m_nonStaticRigidBodies.size();
    auto predict = [this, dt](int begin, int end, int) {
        for (int i = begin; i < end; ++i) Predict(m_nonStaticRigidBodies[i], dt);
    };
    if (WorkerPool* pool = Pool()) pool->For(count, kBodyChunk, predict);
    else predict(0, count, 0);
}

void BulletStepWorld::Predict(btRigidBody* b, btScalar dt) {
    if (b->isStaticOrKinematicObject()) return;
    const int slot = b->getUserIndex3();
    Rest* rest = slot >= 0 && slot < rests_.size() ? &rests_[slot] : nullptr;
    const bool still = b->getActivationState() == ISLAND_SLEEPING && b->getLinearVelocity().isZero() &&
                       b->getAngularVelocity().isZero();
    // Damping leaves zero velocities as they are, and the prediction reads only the pose and the
    // velocities: with all of them unchanged, the kept prediction is the one Bullet would make.
    if (still && rest && rest->valid && SameBits(rest->pose, b->getWorldTransform()) &&
        SameBits(rest->linear, b->getLinearVelocity()) && SameBits(rest->angular, b->getAngularVelocity()) &&
        SameBits(rest->predicted, b->getInterpolationWorldTransform()))
        return;
    ApplyDamping(*b, rest, dt);
    if (PredictsPlaceOnly(*b)) {
        // Bullet's predicted place, without the turn: see PredictsPlaceOnly.
        btTransform& predicted = b->getInterpolationWorldTransform();
        predicted.setOrigin(b->getWorldTransform().getOrigin() + b->getLinearVelocity() * dt);
    } else {
        b->predictIntegratedTransform(dt, b->getInterpolationWorldTransform());
    }
    if (!rest) return;
    rest->valid = still;
    if (!still) return;
    rest->pose = b->getWorldTransform();
    rest->linear = b->getLinearVelocity();
    rest->angular = b->getAngularVelocity();
    rest->predicted = b->getInterpolationWorldTransform();
}

bool BulletStepWorld::PredictsPlaceOnly(const btRigidBody& b) {
    // Within a step, the predicted pose is read for the body's broadphase bounds (they cover where
    // it is and where it would go) and, with continuous collision, for its sweep; integration
    // then overwrites it with the pose the body reaches. A sphere's bounds do not turn with it, so
    // for a ball without continuous collision the predicted turn (a sine, a cosine and two
    // conversions between matrix and quaternion per body and step) is never read.
    return b.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE && b.getCcdSquareMotionThreshold() == 0.f;
}

void BulletStepWorld::ApplyDamping(btRigidBody& b, Rest* rest, btScalar dt) {
    // Bullet's damping scales each velocity by (1 - damping)^dt (the world's bodies use none of its
    // additional damping); the factors are the ones it would compute, kept while their inputs stay.
    if (!rest) {
        b.applyDamping(dt);
        return;
    }
    if (rest->linearDamping != b.getLinearDamping() || rest->angularDamping != b.getAngularDamping() ||
        rest->dampedStep != dt) {
        rest->linearDamping = b.getLinearDamping();
        rest->angularDamping = b.getAngularDamping();
        rest->dampedStep = dt;
        rest->linearFactor = btPow(btScalar(1) - rest->linearDamping, dt);
        rest->angularFactor = btPow(btScalar(1) - rest->angularDamping, dt);
    }
    b.setLinearVelocity(b.getLinearVelocity() * rest->linearFactor);
    b.setAngularVelocity(b.getAngularVelocity() * rest->angularFactor);
}

void BulletStepWorld::solveConstraints(btContactSolverInfo& info) {
    // Joints tie islands to their constraints, and an unsplit world is solved as one: Bullet's own
    // pass for those, as for a solver of another kind.
    auto* solver = dynamic_cast<IslandSolver*>(m_constraintSolver);
    if (getNumConstraints() > 0 || !m_islandManager->getSplitIslands() || !solver) {
        btDiscreteDynamicsWorld::solveConstraints(info);
        return;
    }
    // Each island with contacts is solved on its own, as Bullet does with a batch size of one. An
    // island without contacts is a lone body that the solver only hands its forces for the step
    // (velocity plus force over mass, and the same for torque): no constraint joins two bodies, so
    // solving all such bodies in one run gives each the values a run of its own would.
    // On one thread each island is solved as the manager hands it out; shared out, they are
    // gathered first.
    WorkerPool* pool = Pool();
    struct Islands : btSimulationIslandManager::IslandCallback {
        BulletStepWorld& world;
        IslandSolver* now;  // solves each island at once; null: gathered for the threads
        btContactSolverInfo& info;
        Islands(BulletStepWorld& w, IslandSolver* n, btContactSolverInfo& i) : world(w), now(n), info(i) {}
        void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                           int numManifolds, int) override {
            if (numManifolds == 0) {
                for (int i = 0; i < numBodies; ++i) world.untouched_.push_back(bodies[i]);
                return;
            }
            if (now) {
                now->solveGroup(bodies, numBodies, manifolds, numManifolds, nullptr, 0, info, world.m_debugDrawer,
                                world.getDispatcher());
                return;
            }
            // The manager reuses its body list for the next island: the island is copied.
            const Island island{world.islandBodies_.size(), numBodies, world.islandManifolds_.size(), numManifolds};
            for (int i = 0; i < numBodies; ++i) world.islandBodies_.push_back(bodies[i]);
            for (int i = 0; i < numManifolds; ++i) world.islandManifolds_.push_back(manifolds[i]);
            (world.TouchesShared(manifolds, numManifolds) ? world.sharedIslands_ : world.islands_).push_back(island);
        }
    } islands(*this, pool ? nullptr : solver, info);
    // Room for every body up front, so the lists grow only when bodies or contacts are added.
    const int bodies = m_nonStaticRigidBodies.size(), manifolds = getDispatcher()->getNumManifolds();
    if (untouched_.capacity() < bodies) untouched_.reserve(bodies);
    if (islandBodies_.capacity() < bodies) islandBodies_.reserve(bodies);
    if (islands_.capacity() < bodies) islands_.reserve(bodies);
    if (sharedIslands_.capacity() < bodies) sharedIslands_.reserve(bodies);
    if (islandManifolds_.capacity() < manifolds) islandManifolds_.reserve(manifolds);
    untouched_.resize(0);
    islandBodies_.resize(0);
    islandManifolds_.resize(0);
    islands_.resize(0);
    sharedIslands_.resize(0);
    solver->prepareSolve(getNumCollisionObjects(), manifolds);
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands);
    // Items 0 and 1 are the islands touching kinematic bodies and the bodies touching nothing; the
    // rest one island each. Which thread solves an item makes no difference: a solver keeps nothing
    // of one run for the next.
    const int items = 2 + islands_.size();
    if (!pool) {
        SolveItem(1, *solver, info);  // the islands with contacts are solved already
    } else if (islands_.size() < kSharedIslands) {
        for (int i = 0; i < items; ++i) SolveItem(i, *solver, info);
    } else {
        auto solve = [&](int begin, int end, int participant) {
            IslandSolver& mine = participant == 0 ? *solver : *solvers_[size_t(participant - 1)];
            for (int i = begin; i < end; ++i) SolveItem(i, mine, info);
        };
        pool->For(items, kIslandChunk, solve);
        for (auto& other : solvers_) solver->ReserveLike(*other);
        for (auto& other : solvers_) other->ReserveLike(*solver);
    }
    solver->allSolved(info, m_debugDrawer);
}

bool BulletStepWorld::TouchesShared(btPersistentManifold** manifolds, int count) const {
    // The solver writes into a body it gives a velocity of its own to (dynamic and kinematic ones);
    // a dynamic body belongs to one island only, a kinematic one may touch several.
    for (int i = 0; i < count; ++i)
        for (const btCollisionObject* o : {manifolds[i]->getBody0(), manifolds[i]->getBody1()})
            if (const btRigidBody* b = btRigidBody::upcast(o); b && b->isStaticOrKinematicObject() &&
                                                                (b->getInvMass() != 0 || b->isKinematicObject()))
                return true;
    return false;
}

void BulletStepWorld::Solve(const Island& island, IslandSolver& solver, const btContactSolverInfo& info) {
    solver.solveGroup(&islandBodies_[island.firstBody], island.bodyCount, &islandManifolds_[island.firstManifold],
                      island.manifoldCount, nullptr, 0, info, m_debugDrawer, getDispatcher());
}

void BulletStepWorld::SolveItem(int item, IslandSolver& solver, const btContactSolverInfo& info) {
    if (item == 0) {
        for (int i = 0; i < sharedIslands_.size(); ++i) Solve(sharedIslands_[i], solver, info);
    } else if (item == 1) {
        if (untouched_.size() > 0)
            solver.solveGroup(&untouched_[0], untouched_.size(), nullptr, 0, nullptr, 0, info, m_debugDrawer,
                              getDispatcher());
    } else {
        Solve(islands_[item - 2], solver, info);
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

bool BulletStepWorld::AnyContinuous() const {
    if (!getDispatchInfo().m_useContinuous) return false;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        const btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->getCcdSquareMotionThreshold() != 0 && b->isActive() && !b->isStaticOrKinematicObject()) return true;
    }
    return false;
}

void BulletStepWorld::integrateTransforms(btScalar dt) {
    // Without continuous collision each body moves to its own next pose alone, so the bodies are
    // shared out. A continuous body sweeps through the others, some already moved and some not, in
    // Bullet's order: then the whole pass stays Bullet's.
    WorkerPool* pool = Pool();
    if (!pool || m_applySpeculativeContactRestitution || AnyContinuous()) {
        btDiscreteDynamicsWorld::integrateTransforms(dt);
        return;
    }
    auto integrate = [this, dt](int begin, int end, int) {
        integrateTransformsInternal(&m_nonStaticRigidBodies[begin], end - begin, dt);
    };
    pool->For(m_nonStaticRigidBodies.size(), kBodyChunk, integrate);
}

}  // namespace engine
