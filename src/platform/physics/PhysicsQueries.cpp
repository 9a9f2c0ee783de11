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
#include "platform/physics/PhysicsWorldParts.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeChecks.h"

namespace engine {

namespace {

constexpr float kMaxQueryDistance = 1e6f;  // units: longer casts are cut here (Bullet needs finite ends)

// A query sees an object when its layer is in the mask and, for triggers, when triggers are asked for.
bool Accepts(const btCollisionObject* o, int layerMask, QueryTriggerInteraction triggers) {
    // The object's user index is read as its layer. The unsigned cast makes the shift fill with
    // zeros for masks such as ~0. With the default ray mask ~(1 << 2), an object on layer 2 gives
    // bit 0 and is left out.
    if (!((uint32_t(layerMask) >> (o->getUserIndex() & 31)) & 1u)) return false;
    if (!o->hasContactResponse() && triggers == QueryTriggerInteraction::Ignore) return false;
    // An object holding Bullet's empty shape has nothing to hit.
    return o->getCollisionShape()->getShapeType() != EMPTY_SHAPE_PROXYTYPE;
}

// Shared checks of the casts. unitDir and length are written only when it returns true. The
// direction may have any length other than zero: (0, 0, 5) becomes (0, 0, 1), and maxDistance
// counts in units, not in multiples of the direction.
bool CheckCast(const char* what, const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& unitDir,
               float& length) {
    if (!Mathf::IsFinite(origin) || !Mathf::IsFinite(direction) || std::isnan(maxDistance)) {
        Log::Warning(std::string("Physics: ") + what + " with a non-finite origin, direction or distance; no hit");
        return false;
    }
    float len = glm::length(direction);
    // A zero direction or a distance of zero or less is a plain miss without a warning.
    if (len < 1e-12f || maxDistance <= 0.f) return false;
    unitDir = direction / len;
    // An infinite distance passes the NaN check and is cut here, as is the default of 1e30.
    length = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

// Objects a sphere overlaps where it starts (Bullet would report them at distance 0).
struct StartOverlaps : btCollisionWorld::ContactResultCallback {
    StartOverlaps(const btCollisionObject* self, int mask, QueryTriggerInteraction t) : self(self), mask(mask), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                             int, int) override {
        // Bullet also reports near misses as points with a positive distance; only touching or
        // overlapping counts.
        if (cp.getDistance() > 0.f) return 0;
        // The probe can be on either side of the pair, so the other object is found by comparing
        // with it.
        const btCollisionObject* o = w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        // One object can give several contact points, so it is stored once. The fixed array keeps
        // the test free of allocation.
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
    // skip is held by reference: it has to be filled before the sweep starts and outlive this
    // callback.
    SweepCallback(const btVector3& from, const btVector3& to, int mask, QueryTriggerInteraction t, const StartOverlaps& skip)
        : ClosestConvexResultCallback(from, to), mask(mask), triggers(t), skip(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Skipping works on whole objects: if the sphere starts inside one child of a compound,
        // the sweep ignores the other children too.
        return Accepts(o, mask, triggers) && !skip.Contains(o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child's number in the triangle index. It calls this
        // only for hits no farther than the closest so far, so child stays matched with the object
        // the base class records.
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
        // The child index must come from the same side as the object, because a body's compound
        // holds several colliders and the index tells them apart.
        Collider* c = PhysicsWorld::ColliderOf(o, selfFirst ? index1 : index0);
        // Many contacts can name one collider, so it is added once per query. Entries before first
        // aren't compared, so a collider from an earlier query can be listed again.
        if (c && std::find(out.begin() + first, out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
    const btCollisionObject* self;
    int mask;
    QueryTriggerInteraction triggers;
    std::vector<Collider*>& out;
    size_t first;
};

// The closest hit of a ray, found through Bullet's broadphase. Boxes and spheres (the city's blocks,
// the crates and balls) are tested exactly here; other shapes go through Bullet's own ray test.
struct ClosestRay : btBroadphaseRayCallback {
    // dir must be of unit length: the tests below then give distances in units directly, and best
    // starts as the length of the ray.
    ClosestRay(const btVector3& from, const btVector3& dir, float length, int mask, QueryTriggerInteraction t)
        : from(from), dir(dir), best(length), mask(mask), triggers(t) {
        m_lambda_max = length;  // Bullet's walk reads it; the nearest-first walk uses `best`
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a large finite number in place of infinity, because zero times
            // infinity would be NaN and upset the box comparisons.
            m_rayDirectionInverse[i] = dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f;
        }
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Child -1 means the object's own shape; only the compound case below passes a real child
        // number.
        if (Accepts(o, mask, triggers)) Test(o, o->getCollisionShape(), o->getWorldTransform(), -1);
        return true;
    }
    void Test(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& t, int child) {
        switch (shape->getShapeType()) {
        // Bullet stores a box shrunk by its margin, so the extents with margin are the true size.
        case BOX_SHAPE_PROXYTYPE: Box(o, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, child); break;
        case SPHERE_SHAPE_PROXYTYPE: Sphere(o, static_cast<const btSphereShape*>(shape)->getRadius(), t, child); break;
        case COMPOUND_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCompoundShape*>(shape);
            // Each child is tested at its own world pose, and best carries over between children,
            // so the nearest child wins.
            for (int i = 0; i < c->getNumChildShapes(); ++i) Test(o, c->getChildShape(i), t * c->getChildTransform(i), i);
            break;
        }
        default: General(o, shape, t, child); break;
        }
    }
    // Slabs in the box's own frame; a ray that starts inside reports nothing, as for every shape.
    void Box(const btCollisionObject* o, const btVector3& half, const btTransform& t, int child) {
        // For a pure rotation the transpose is the inverse, so this brings the ray into the box's
        // frame, where each pair of faces lies across one axis.
        btMatrix3x3 inv = t.getBasis().transpose();
        btVector3 lo = inv * (from - t.getOrigin());
        btVector3 ld = inv * dir;
        float enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            // The ray runs parallel to this pair of faces: outside them it can't hit, between them
            // they set no limit. This also avoids dividing by nearly zero.
            if (std::fabs(ld[i]) < 1e-12f) {
                if (std::fabs(lo[i]) > half[i]) return;
                continue;
            }
            // Distances at which the ray crosses the two faces. With half size 1 and a start at x
            // = -5 heading along +x, a = 4 and b = 6, so the ray enters at 4.
            float a = (-half[i] - lo[i]) / ld[i], b = (half[i] - lo[i]) / ld[i];
            if (a > b) std::swap(a, b);
            // The ray is inside only after entering all the slabs, so the latest entry is the hit,
            // and its axis tells which face was struck.
            if (a > enter) {
                enter = a;
                axis = i;
            }
            exit = std::min(exit, b);
            if (enter > exit) return;
        }
        // A negative entry means the ray starts inside the box or has the box behind it. A start
        // exactly on a face it points into gives 0 and counts as a hit.
        if (axis < 0 || enter < 0.f || enter > best) return;
        btVector3 n(0, 0, 0);
        // The face struck looks back against the ray: travel along +x gives a normal of -x, which
        // is then turned into world space.
        n[axis] = ld[axis] > 0.f ? -1.f : 1.f;
        Keep(o, child, enter, t.getBasis() * n);
    }
    void Sphere(const btCollisionObject* o, float r, const btTransform& t, int child) {
        btVector3 m = from - t.getOrigin();
        // Terms of t² + 2bt + c = 0 for the distance t along the unit direction. A sphere of
        // radius 2 centred 10 ahead gives b = -10, c = 96 and disc = 4, so the near root is 10 - 2
        // = 8.
        float b = m.dot(dir), c = m.dot(m) - r * r;
        if (c <= 0.f || b > 0.f) return;  // starts inside, or points away
        float disc = b * b - c;
        if (disc < 0.f) return;
        float hitAt = -b - std::sqrt(disc);
        if (hitAt > best) return;
        // The hit point lies one radius from the centre, so dividing by r gives a unit normal.
        Keep(o, child, hitAt, (from + dir * hitAt - t.getOrigin()) / r);
    }
    void General(const btCollisionObject* o, const btCollisionShape* shape, const btTransform& t, int child) {
        // The test ray ends at the closest hit so far, so a hit found here is no farther than
        // that. Bullet gives a fraction of this shortened ray: 0.25 with best at 20 is a distance
        // of 5.
        btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), from + dir * best);
        btCollisionWorld::ClosestRayResultCallback cb(a.getOrigin(), b.getOrigin());
        btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), shape, t, cb);
        if (!cb.hasHit()) return;
        Keep(o, child, cb.m_closestHitFraction * best, cb.m_hitNormalWorld);
    }
    void Keep(const btCollisionObject* o, int child, float at, const btVector3& n) {
        // Callers check the distance against best first. Lowering it here shortens the ray for the
        // tests and tree boxes that follow.
        best = at;
        hitObject = o;
        hitChild = child;
        normal = n;
    }

    btVector3 from, dir;
    float best;
    int mask;
    QueryTriggerInteraction triggers;
    const btCollisionObject* hitObject = nullptr;
    int hitChild = -1;
    btVector3 normal{0, 0, 0};
};

// Walks one of the broadphase's trees nearest box first, skipping boxes that start past the closest
// hit so far, so a ray pays for what lies before its hit. False when the tree is too deep to walk here.
bool WalkNearestFirst(const btDbvtNode* root, ClosestRay& ray) {
    // An empty tree counts as fully walked, not as a failure.
    if (!root) return true;
    btVector3 inv = ray.m_rayDirectionInverse;
    // Clips the ray to a node's box between 0 and the closest hit so far. t receives the distance
    // at which the ray enters, or 0 if it starts inside the box.
    auto enter = [&](const btDbvtNode* node, float& t) {
        const btVector3& lo = node->volume.Mins();
        const btVector3& hi = node->volume.Maxs();
        float near = 0.f, far = ray.best;
        for (int i = 0; i < 3; ++i) {
            float a = (lo[i] - ray.from[i]) * inv[i], b = (hi[i] - ray.from[i]) * inv[i];
            if (a > b) std::swap(a, b);
            near = std::max(near, a);
            far = std::min(far, b);
        }
        t = near;
        return near <= far;
    };
    struct Entry {
        const btDbvtNode* node;
        float t;
    };
    // Opening a node takes one entry off and puts at most two on, so the stack grows by at most
    // one per level, and no heap memory is needed.
    std::array<Entry, 128> stack;
    int n = 0;
    float t;
    if (enter(root, t)) stack[n++] = {root, t};
    while (n > 0) {
        Entry e = stack[--n];
        // best may have dropped since this entry was pushed: a box entered at 12 is skipped once a
        // hit at 7 is known.
        if (e.t > ray.best) continue;
        if (e.node->isleaf()) {
            ray.process(static_cast<const btBroadphaseProxy*>(e.node->data));
            continue;
        }
        // Checked before either child is pushed. Returning here leaves the ray with whatever it
        // has found so far, so the caller must start again with a fresh one.
        if (n + 2 > int(stack.size())) return false;
        // Bullet keeps the children and the leaf data in the same storage, so children may be read
        // only after the leaf check above.
        const btDbvtNode* c0 = e.node->childs[0];
        const btDbvtNode* c1 = e.node->childs[1];
        float t0, t1;
        bool h0 = enter(c0, t0), h1 = enter(c1, t1);
        // The nearer child goes on top, so it is opened first.
        if (h0 && h1 && t0 < t1) {
            stack[n++] = {c1, t1};
            stack[n++] = {c0, t0};
        } else {
            if (h0) stack[n++] = {c0, t0};
            if (h1) stack[n++] = {c1, t1};
        }
    }
    return true;
}

void FillHit(RaycastHit& hit, const btCollisionObject* o, int child, const btVector3& point, const btVector3& normal,
             float distance) {
    hit.point = FromBt(point);
    hit.normal = Vec3::Normalized(FromBt(normal));
    hit.distance = distance;
    hit.collider = PhysicsWorld::ColliderOf(o, child);
}

}  // namespace

// Callers should read hit only after true: most misses leave it untouched, but a hit object
// without a collider fills it and still returns false.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) const {
    Vector3 dir;
    float length;
    if (!CheckCast("Raycast", origin, direction, maxDistance, dir, length)) return false;
    ClosestRay ray(ToBt(origin), ToBt(dir), length, layerMask, triggers);
    // The cast relies on the world being built with Bullet's dynamic tree broadphase; the walk
    // reads its trees directly.
    auto* dbvt = static_cast<btDbvtBroadphase*>(world_->getBroadphase());
    // Bullet keeps settled objects in set 1 and recently moved ones in set 0. Both walks share one
    // ray, so a hit in the first tree prunes the second.
    if (!WalkNearestFirst(dbvt->m_sets[1].m_root, ray) || !WalkNearestFirst(dbvt->m_sets[0].m_root, ray)) {
        // A tree too deep for the walk above: Bullet's own walk, in growing pieces of the ray (anything
        // hit within a piece overlaps it, so stopping at the first piece with a hit misses nothing nearer).
        ray = ClosestRay(ToBt(origin), ToBt(dir), length, layerMask, triggers);
        const btVector3 none(0, 0, 0);
        float start = 0.f;
        // Pieces grow fourfold, so they end at 8, 40, 168 and so on, up to the length of the ray.
        for (float piece = 8.f; start < length; piece *= 4.f) {
            float end = std::min(length, start + piece);
            // Bullet's walk measures from the start of the piece, so its limit is the piece's
            // length. The shape tests still use the full ray, so best remains a distance from the
            // origin.
            ray.m_lambda_max = end - start;
            dbvt->rayTest(ray.from + ray.dir * start, ray.from + ray.dir * end, ray, none, none);
            // An object whose box reaches into this piece may be hit only beyond its end, where
            // something in the next piece could be nearer, so the walk goes on.
            if (ray.hitObject && ray.best <= end) break;
            start = end;
        }
    }
    if (!ray.hitObject) return false;
    hit.point = FromBt(ray.from + ray.dir * ray.best);
    hit.normal = Vec3::Normalized(FromBt(ray.normal));
    hit.distance = ray.best;
    hit.collider = PhysicsWorld::ColliderOf(ray.hitObject, ray.hitChild);
    return hit.collider != nullptr;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) const {
    Vector3 dir;
    float length;
    if (!CheckCast("SphereCast", origin, direction, maxDistance, dir, length)) return false;
    // Written as a negated test so that NaN is refused as well.
    if (!(radius > 0.f) || !std::isfinite(radius)) {
        Log::Warning("Physics: SphereCast radius " + FormatNumber(radius) + " must be above 0; no hit");
        return false;
    }
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(origin)));
    StartOverlaps start(&probe, layerMask, triggers);
    // Must come before the sweep, which uses this list to pass over objects the sphere already
    // touches.
    stepWorld().ContactTest(&probe, start);

    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    SweepCallback cb(from.getOrigin(), to.getOrigin(), layerMask, triggers, start);
    world_->convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return false;
    // The distance is how far the sphere's centre travels, not how far away the contact point is:
    // a sphere of radius 1 sent at a wall 10 ahead gives about 9.
    FillHit(hit, cb.m_hitCollisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    return hit.collider != nullptr;
}

// Common end of the overlap queries. The callers have checked the sizes and made the rotation unit
// length. The probe is a local object that borrows the shape, so the shape must live through the
// call. Results are appended, and the return value counts only those added.
int PhysicsWorld::Overlap(btCollisionShape& shape, const Vector3& position, const Quaternion& rotation,
                          std::vector<Collider*>& out, int layerMask, QueryTriggerInteraction triggers) const {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(ToBt(rotation), ToBt(position)));
    size_t before = out.size();
    OverlapCollector cb(&probe, layerMask, triggers, out);
    stepWorld().ContactTest(&probe, cb);
    return int(out.size() - before);
}

int PhysicsWorld::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& out, int layerMask,
                                QueryTriggerInteraction triggers) const {
    if (!Mathf::IsFinite(position) || !std::isfinite(radius)) {
        Log::Warning("Physics: OverlapSphere with a non-finite position or radius; nothing found");
        return 0;
    }
    // A radius of zero or less finds nothing, without a warning.
    if (!(radius > 0.f)) return 0;
    btSphereShape sphere(radius);
    return Overlap(sphere, position, Quaternion(1, 0, 0, 0), out, layerMask, triggers);
}

int PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                             std::vector<Collider*>& out, int layerMask, QueryTriggerInteraction triggers) const {
    const Quaternion q = orientation;
    // An infinite or NaN component makes the sum non-finite, so one test covers all four. A
    // quaternion of nearly zero length is refused because it can't be normalised below.
    if (!Mathf::IsFinite(center) || !Mathf::IsFinite(halfExtents) || !std::isfinite(q.x + q.y + q.z + q.w) ||
        glm::length(glm::vec4(q.x, q.y, q.z, q.w)) < 1e-6f) {
        Log::Warning("Physics: OverlapBox with a non-finite centre, size or orientation; nothing found");
        return 0;
    }
    if (!(halfExtents.x > 0.f && halfExtents.y > 0.f && halfExtents.z > 0.f)) return 0;
    // Bullet's box keeps a margin inside its extents only when they are larger than the margin.
    btBoxShape box(ToBt(halfExtents));
    // A box with half sizes 0.01, 1 and 1 gets a margin of 0.01, so thin boxes keep the size asked
    // for.
    box.setMargin(std::min({0.04f, halfExtents.x, halfExtents.y, halfExtents.z}));
    return Overlap(box, center, glm::normalize(q), out, layerMask, triggers);
}

int PhysicsWorld::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius, std::vector<Collider*>& out,
                                 int layerMask, QueryTriggerInteraction triggers) const {
    if (!Mathf::IsFinite(point0) || !Mathf::IsFinite(point1) || !std::isfinite(radius)) {
        Log::Warning("Physics: OverlapCapsule with a non-finite end or radius; nothing found");
        return 0;
    }
    if (!(radius > 0.f)) return 0;
    const Vector3 axis = point1 - point0;
    const float length = glm::length(axis);
    // Ends that coincide leave no axis to turn onto, and dividing by the length would fail; the
    // capsule is then just a sphere.
    if (length < 1e-6f) {
        btSphereShape sphere(radius);
        return Overlap(sphere, point0, Quaternion(1, 0, 0, 0), out, layerMask, triggers);
    }
    // Bullet's capsule lies along its local Y: turn Y onto the axis.
    btCapsuleShape capsule(radius, length);
    // Bullet's capsule height is the distance between the end centres, without the caps: ends 2
    // apart with radius 0.5 make a capsule 3 long overall.
    const Quaternion turn = Quat::FromToRotation(Vector3(0, 1, 0), axis / length);
    // Bullet centres the capsule on its origin, so it is placed at the midpoint of the two ends.
    return Overlap(capsule, (point0 + point1) * 0.5f, turn, out, layerMask, triggers);
}

}  // namespace engine
