// Ray casts, sphere casts and overlap tests of PhysicsWorld.
#include <algorithm>
#include <array>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeChecks.h"

namespace engine {

namespace {

constexpr float kMaxQueryDistance = 1e6f;  // units: longer casts are cut here (Bullet needs finite ends)

// A query sees an object when its layer is in the mask and, for triggers, when triggers are asked for.
bool Accepts(const btCollisionObject* o, int layerMask, QueryTriggerInteraction triggers) {
    if (!((uint32_t(layerMask) >> (o->getUserIndex() & 31)) & 1u)) return false;
    if (!o->hasContactResponse() && triggers == QueryTriggerInteraction::Ignore) return false;
    return o->getCollisionShape()->getShapeType() != EMPTY_SHAPE_PROXYTYPE;
}

bool CheckCast(const char* what, const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& unitDir,
               float& length) {
    if (!Mathf::IsFinite(origin) || !Mathf::IsFinite(direction) || std::isnan(maxDistance)) {
        Log::Warning(std::string("Physics: ") + what + " with a non-finite origin, direction or distance; no hit");
        return false;
    }
    float len = glm::length(direction);
    if (len < 1e-12f || maxDistance <= 0.f) return false;
    unitDir = direction / len;
    length = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, int mask, QueryTriggerInteraction t)
        : ClosestRayResultCallback(from, to), mask(mask), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int mask;
    QueryTriggerInteraction triggers;
    int child = -1;
};

// Objects a sphere overlaps where it starts (Bullet would report them at distance 0).
struct StartOverlaps : btCollisionWorld::ContactResultCallback {
    StartOverlaps(const btCollisionObject* self, int mask, QueryTriggerInteraction t) : self(self), mask(mask), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                             int, int) override {
        if (cp.getDistance() > 0.f) return 0;
        const btCollisionObject* o = w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        if (std::find(found.begin(), found.begin() + count, o) == found.begin() + count) {
            if (count < int(found.size())) found[count++] = o;
            else overflow = true;
        }
        return 0;
    }
    bool Contains(const btCollisionObject* o) const { return std::find(found.begin(), found.begin() + count, o) != found.begin() + count; }
    const btCollisionObject* self;
    int mask;
    QueryTriggerInteraction triggers;
    std::array<const btCollisionObject*, 32> found{};
    int count = 0;
    bool overflow = false;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, int mask, QueryTriggerInteraction t, const StartOverlaps& skip)
        : ClosestConvexResultCallback(from, to), mask(mask), triggers(t), skip(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return Accepts(o, mask, triggers) && !skip.Contains(o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int mask;
    QueryTriggerInteraction triggers;
    const StartOverlaps& skip;
    int child = -1;
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject* self, int mask, QueryTriggerInteraction t, std::vector<Collider*>& out)
        : self(self), mask(mask), triggers(t), out(out), first(out.size()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0.f) return 0;
        bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObject* o = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = PhysicsWorld::ColliderOf(o, selfFirst ? index1 : index0);
        if (c && std::find(out.begin() + first, out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
    const btCollisionObject* self;
    int mask;
    QueryTriggerInteraction triggers;
    std::vector<Collider*>& out;
    size_t first;
};

void FillHit(RaycastHit& hit, const btCollisionObject* o, int child, const btVector3& point, const btVector3& normal,
             float distance) {
    hit.point = FromBt(point);
    hit.normal = Vec3::Normalized(FromBt(normal));
    hit.distance = distance;
    hit.collider = PhysicsWorld::ColliderOf(o, child);
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) const {
    Vector3 dir;
    float length;
    if (!CheckCast("Raycast", origin, direction, maxDistance, dir, length)) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCallback cb(from, to, layerMask, triggers);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    FillHit(hit, cb.m_collisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return hit.collider != nullptr;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) const {
    Vector3 dir;
    float length;
    if (!CheckCast("SphereCast", origin, direction, maxDistance, dir, length)) return false;
    if (!(radius > 0.f) || !std::isfinite(radius)) {
        Log::Warning("Physics: SphereCast radius " + FormatNumber(radius) + " must be above 0; no hit");
        return false;
    }
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(origin)));
    StartOverlaps start(&probe, layerMask, triggers);
    world_->contactTest(&probe, start);

    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    SweepCallback cb(from.getOrigin(), to.getOrigin(), layerMask, triggers, start);
    world_->convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return false;
    FillHit(hit, cb.m_hitCollisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return hit.collider != nullptr;
}

int PhysicsWorld::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& out, int layerMask,
                                QueryTriggerInteraction triggers) const {
    if (!Mathf::IsFinite(position) || !std::isfinite(radius)) {
        Log::Warning("Physics: OverlapSphere with a non-finite position or radius; nothing found");
        return 0;
    }
    if (!(radius > 0.f)) return 0;
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    size_t before = out.size();
    OverlapCollector cb(&probe, layerMask, triggers, out);
    world_->contactTest(&probe, cb);
    return int(out.size() - before);
}

}  // namespace engine
