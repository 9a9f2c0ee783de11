// What PhysicsWorld keeps of Bullet, and how its Bullet objects say what they stand for; shared by
// the world's source files only.
#pragma once

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletStepWorld.h"
#include "platform/physics/IslandSolver.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TreeBroadphase.h"

namespace engine {

// A Bullet object's user pointer is the Collider (an object of its own) or the Rigidbody (a body and
// its compound shape); user index 2 tells which, user index 1 is the object's layer.
enum BulletObjectKind { KindCollider = 0, KindBody = 1 };

inline bool IsTrigger(const btCollisionObject* o) { return !o->hasContactResponse(); }
inline bool IsDynamic(const btCollisionObject* o) { return !o->isStaticOrKinematicObject(); }

struct PhysicsWorld::BulletParts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    TreeBroadphase broadphase;
    IslandSolver solver;
    BulletStepWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape empty;  // the shape of a body that has no solid collider
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
};

}  // namespace engine
