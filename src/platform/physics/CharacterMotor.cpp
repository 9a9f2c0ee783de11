#include "platform/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <btBulletDynamicsCommon.h>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldParts.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
const Vector3 kUp(0.f, 1.f, 0.f);
constexpr int kSlideIterations = 4;
constexpr int kDepenetrateIterations = 4;
}  // namespace

struct CharacterMotor::Hit {
    float distance = 0;  // along the sweep, units
    Vector3 point{0.f};
    Vector3 normal{0.f};
    const btCollisionObject* object = nullptr;
    int child = -1;
};

// The capsule the motor sweeps (the collider's, scaled), and a probe object for overlap tests.
struct CharacterMotor::Shape {
    btCapsuleShape capsule;
    btCollisionObject probe;
    float radius, straight;
    Shape(float r, float s) : capsule(r, s), radius(r), straight(s) { probe.setCollisionShape(&capsule); }
};

namespace {

// What a motor's capsule meets: the solid colliders its layer collides with, never itself, never a
// pair set to be ignored.
bool Blocks(const PhysicsWorld& world, const btCollisionObject* self, int layer, const btCollisionObject* o) {
    if (o == self || IsTrigger(o)) return false;
    if (o->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return false;
    if (!world.settings().LayersCollide(layer, o->getUserIndex())) return false;
    Rigidbody* mine = PhysicsWorld::BodyOf(self);
    if (mine && PhysicsWorld::BodyOf(o) == mine) return false;
    return !world.Ignored(self, o);
}

}  // namespace

namespace {

class MotorSweep : public btCollisionWorld::ClosestConvexResultCallback {
public:
    MotorSweep(const PhysicsWorld& w, const btCollisionObject* self, int layer, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), world_(w), self_(self), layer_(layer), dir_((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(world_, self_, layer_, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the capsule moves away from or along (it touches a wall it slides past) stops nothing.
        if (n.dot(dir_) > -1e-4f) return m_closestHitFraction;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int child = -1;

private:
    const PhysicsWorld& world_;
    const btCollisionObject* self_;
    int layer_;
    btVector3 dir_;
};

}  // namespace

CharacterMotor::CharacterMotor() = default;
CharacterMotor::~CharacterMotor() { Leave(); }

void CharacterMotor::OnEnable() { scene().GetService<PhysicsWorld>().AddMotor(*this); }
void CharacterMotor::OnDisable() { Leave(); }
void CharacterMotor::OnDestroy() { Leave(); }

void CharacterMotor::Leave() {
    if (world_) world_->RemoveMotor(*this);
    if (Rigidbody* rb = body_.get()) rb->isKinematic = bodyWasKinematic_;
    body_ = nullptr;
    capsule_ = nullptr;
}

void CharacterMotor::SetMoveVelocity(const Vector3& v) {
    if (!Mathf::IsFinite(v)) return;
    moveVelocity_ = Vector3(v.x, 0.f, v.z);
}

void CharacterMotor::Move(const Vector3& displacement) {
    if (Mathf::IsFinite(displacement)) pending_ += displacement;
}

void CharacterMotor::Jump(float upSpeed) {
    if (!std::isfinite(upSpeed)) return;
    jumpSpeed_ = upSpeed;
    jumpPending_ = true;
}

void CharacterMotor::OnAnimatorMove() {
    Animator* a = gameObject().GetComponent<Animator>();
    if (!a || !a->applyRootMotion) return;
    pending_ += a->deltaPosition();
    Quaternion dq = a->deltaRotation();
    if (dq != Quaternion(1, 0, 0, 0)) transform().SetRotation(glm::normalize(dq * transform().rotation()));
}

bool CharacterMotor::Walkable(const Vector3& n) const {
    return glm::dot(n, kUp) >= std::cos(glm::radians(std::clamp(slopeLimit, 0.f, 90.f))) - 1e-4f;
}

bool CharacterMotor::Prepare(PhysicsWorld& world) {
    if (!capsule_) {
        capsule_ = gameObject().GetComponent<CapsuleCollider>();
        if (!capsule_) {
            if (!warned_) Log::Warning("Physics: CharacterMotor on \"" + gameObject().name + "\" needs a CapsuleCollider on its object");
            warned_ = true;
            return false;
        }
    }
    if (!body_) {
        if (Rigidbody* rb = gameObject().GetComponent<Rigidbody>()) {
            body_ = rb;
            bodyWasKinematic_ = rb->isKinematic;
            rb->isKinematic = true;
            world.RefreshBody(*rb);
        }
    }
    CapsuleCollider& c = *capsule_;
    if (!c.inWorld() || c.direction != 1) {
        if (!warned_ && c.direction != 1)
            Log::Warning("Physics: CharacterMotor on \"" + gameObject().name + "\" needs an upright capsule (direction 1)");
        warned_ = true;
        return false;
    }
    Vector3 s = glm::abs(transform().lossyScale());
    float r = c.radius * std::max(s.x, s.z);
    float straight = std::max(0.f, c.height * s.y - 2.f * r);
    if (!shape_ || shape_->radius != r || shape_->straight != straight) shape_ = std::make_unique<Shape>(r, straight);
    return true;
}

// ---------------------------------------------------------------- queries of the capsule

bool CharacterMotor::Sweep(const Vector3& from, const Vector3& to, Hit& hit) const {
    const Vector3 d = to - from;
    const float length = glm::length(d);
    if (length < 1e-6f) return false;
    btCollisionObject* self = PhysicsWorld::BulletObjectOf(*capsule_);
    btTransform a(btQuaternion::getIdentity(), ToBt(from)), b(btQuaternion::getIdentity(), ToBt(to));
    MotorSweep cb(*world_, self, gameObject().layer, a.getOrigin(), b.getOrigin());
    world_->bullet().convexSweepTest(&shape_->capsule, a, b, cb);
    if (!cb.hasHit()) return false;
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = Vec3::Normalized(FromBt(cb.m_hitNormalWorld));
    hit.object = cb.m_hitCollisionObject;
    hit.child = cb.child;
    return true;
}

namespace {

// The deepest overlap of the motor's capsule with what it collides with.
struct DeepestContact : btCollisionWorld::ContactResultCallback {
    DeepestContact(const PhysicsWorld& w, const btCollisionObject* probe, const btCollisionObject* self, int layer)
        : world(w), probe(probe), self(self), layer(layer) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return Blocks(world, self, layer, o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                             int, int) override {
        float d = cp.getDistance();
        if (d >= depth) return 0;
        // The normal on B points from B towards A: out of the other shape when the probe is A.
        btVector3 n = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        depth = d;
        push = FromBt(n);
        other = w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
        return 0;
    }
    const PhysicsWorld& world;
    const btCollisionObject* probe;
    const btCollisionObject* self;
    int layer;
    float depth = 0.f;
    Vector3 push{0.f};
    const btCollisionObject* other = nullptr;
};

}  // namespace

Vector3 CharacterMotor::Depenetrate(const Vector3& centre) {
    // Something moved into the capsule (a door, a car) or it was placed overlapping: push it out
    // along the deepest contact, a few times, so the sweeps that follow start free.
    Vector3 c = centre;
    btCollisionObject* self = PhysicsWorld::BulletObjectOf(*capsule_);
    for (int i = 0; i < kDepenetrateIterations; ++i) {
        shape_->probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
        DeepestContact cb(*world_, &shape_->probe, self, gameObject().layer);
        world_->stepWorld().ContactTest(&shape_->probe, cb);
        if (!cb.other) break;
        c += cb.push * (-cb.depth + skinWidth * 0.5f);
    }
    return c;
}

// Moves the capsule centre by `move`, sliding along what it hits. With flattenSteep, ground too steep
// to walk counts as a vertical wall, so walking never climbs it.
Vector3 CharacterMotor::Slide(Vector3 centre, Vector3 move, bool flattenSteep, int& flags) const {
    Vector3 firstNormal(0.f);
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = glm::length(move);
        if (length < 1e-6f) break;
        const Vector3 dir = move / length;
        Hit hit;
        if (!Sweep(centre, centre + move, hit)) {
            centre += move;
            break;
        }
        Vector3 n = hit.normal;
        // Walking, only walkable faces are slid up; the rounded bottom meeting an edge (a curb too
        // tall to step onto) would otherwise ride up over it.
        if (flattenSteep && (!Walkable(n) || !OnFace(hit))) {
            n -= kUp * glm::dot(n, kUp);
            if (glm::length(n) < 1e-4f) break;
            n = glm::normalize(n);
        }
        // Stop a skin's width short of the surface, measured along its normal.
        const float facing = std::max(-glm::dot(dir, hit.normal), 0.2f);
        const float travel = std::max(0.f, hit.distance - skinWidth / facing);
        centre += dir * travel;
        flags |= Walkable(hit.normal) ? Below : (glm::dot(hit.normal, kUp) < -0.7f ? Above : Sides);
        Vector3 rest = dir * (length - travel);
        rest -= n * glm::dot(rest, n);
        if (i > 0 && glm::dot(rest, firstNormal) < 0.f) {
            // In a corner of two surfaces: only the line where they meet is left.
            Vector3 crease = glm::cross(firstNormal, n);
            if (glm::length(crease) < 1e-4f) break;
            crease = glm::normalize(crease);
            rest = crease * glm::dot(rest, crease);
        }
        if (i == 0) firstNormal = n;
        move = rest;
    }
    return centre;
}

// Whether a hit lies inside one face of what was hit (not on an edge or a corner): a short ray
// against the contact normal finds a face with that same normal.
bool CharacterMotor::OnFace(const Hit& hit) const {
    RaycastHit ray;
    if (!world_->Raycast(hit.point + hit.normal * 0.05f, -hit.normal, ray, 0.1f, ~0, QueryTriggerInteraction::Ignore))
        return false;
    return ray.collider && PhysicsWorld::BulletObjectOf(*ray.collider) == hit.object && glm::dot(ray.normal, hit.normal) > 0.999f;
}

// The normal of the face under a downward hit. A capsule resting on an edge gets a tilted contact
// normal; the face beside the contact, on the side away from the capsule's axis, is what it stands on.
Vector3 CharacterMotor::SurfaceNormal(const Hit& hit, const Vector3& centre) const {
    if (Walkable(hit.normal)) return hit.normal;
    Vector3 away = hit.point - centre;
    away -= kUp * glm::dot(away, kUp);
    const float len = glm::length(away);
    Vector3 at = hit.point + (len > 1e-5f ? away / len * 0.01f : Vector3(0.f)) + kUp * 0.05f;
    RaycastHit ray;
    if (world_->Raycast(at, -kUp, ray, 0.1f, ~0, QueryTriggerInteraction::Ignore) && ray.collider &&
        PhysicsWorld::BulletObjectOf(*ray.collider) == hit.object)
        return ray.normal;
    return hit.normal;
}

// ---------------------------------------------------------------- the step

void CharacterMotor::Step(PhysicsWorld& world, float dt) {
    if (!Prepare(world) || !(dt > 0.f)) return;
    const float skin = std::max(skinWidth, 1e-4f);
    const float step = std::max(stepOffset, 0.f);
    Transform& t = transform();
    const Vector3 offset = t.rotation() * (capsule_->center * t.lossyScale());
    const Vector3 start = t.position() + offset;
    Vector3 c = Depenetrate(start);
    const float feet = glm::dot(c, kUp) - (shape_->radius + shape_->straight * 0.5f);  // bottom of the capsule

    Vector3 move = pending_ + moveVelocity_ * dt;
    pending_ = Vector3(0.f);
    const float moveUp = glm::dot(move, kUp);
    const Vector3 across = move - kUp * moveUp;
    if (jumpPending_) {
        verticalSpeed_ = jumpSpeed_;
        jumpPending_ = false;
        grounded_ = false;
    }
    const bool walking = grounded_ && verticalSpeed_ <= 0.f;
    if (walking) verticalSpeed_ = 0.f;
    else verticalSpeed_ += world.gravity().y * std::max(gravityScale, 0.f) * dt;
    const float vertical = verticalSpeed_ * dt + moveUp;

    struct Outcome {
        Vector3 centre;
        int flags = 0;
        bool landed = false;
        Vector3 normal{0.f, 1.f, 0.f};
        const btCollisionObject* ground = nullptr;
        int child = -1;
    };
    auto attempt = [&](float stepUp) {
        Outcome o;
        Vector3 p = c;
        // Up: the step offset while walking, the rise of a jump while airborne.
        const float upWanted = stepUp + std::max(vertical, 0.f);
        float rose = upWanted;
        Hit hit;
        if (upWanted > 0.f && Sweep(p, p + kUp * upWanted, hit)) {
            rose = std::max(0.f, hit.distance - skin);
            if (vertical > 0.f && hit.distance < upWanted - stepUp + skin) {  // a jump meets a ceiling
                o.flags |= Above;
                verticalSpeed_ = std::min(verticalSpeed_, 0.f);
            }
        }
        p += kUp * rose;
        // Across, sliding along walls.
        p = Slide(p, across, true, o.flags);
        // Down: back by the step, the fall of this step, and while walking a step more to follow the
        // ground down a slope or a curb.
        const float back = std::min(rose, stepUp);
        const float fall = std::max(-vertical, 0.f);
        const float snap = walking ? step + skin : 0.f;
        const float down = back + fall + snap;
        if (down > 0.f && Sweep(p, p - kUp * down, hit)) {
            const float travel = std::max(0.f, hit.distance - skin);
            p -= kUp * travel;
            o.normal = SurfaceNormal(hit, p);
            o.ground = hit.object;
            o.child = hit.child;
            // Resting on an edge counts as standing on the face behind it, but only on an edge no
            // higher above the feet than a step: the rounded bottom does not make a wall a curb.
            const bool onEdge = !Walkable(hit.normal);
            if (Walkable(o.normal) && (!onEdge || glm::dot(hit.point, kUp) - feet <= step + skin)) {
                o.landed = true;
                o.flags |= Below;
            } else {
                // Too steep to stand on: the rest of the fall slides down along it.
                o.flags |= Sides;
                const float left = std::max(0.f, std::min(down - travel, back + fall - travel));
                if (left > 0.f) p = Slide(p, -kUp * left, false, o.flags);
            }
        } else {
            p -= kUp * (back + fall);
        }
        o.centre = p;
        return o;
    };
    Outcome o = attempt(walking ? step : 0.f);
    // A step up is only kept when it ends on walkable ground; a steep slope is not climbed by steps.
    if (walking && step > 0.f && glm::dot(o.centre - c, kUp) > 1e-4f && !o.landed) o = attempt(0.f);

    grounded_ = o.landed;
    if (grounded_ && verticalSpeed_ < 0.f) verticalSpeed_ = 0.f;
    flags_ = o.flags;

    // Ground check: what lies below the feet, for the animator (falling or landing) and game code.
    Hit probe;
    groundDistance_ = std::numeric_limits<float>::infinity();
    groundCollider_ = nullptr;
    groundNormal_ = kUp;
    if (o.ground) {
        groundNormal_ = o.normal;
        groundCollider_ = PhysicsWorld::ColliderOf(o.ground, o.child);
    }
    if (groundProbeDistance > 0.f && Sweep(o.centre, o.centre - kUp * (groundProbeDistance + skin), probe)) {
        groundDistance_ = probe.distance;
        if (!o.ground) {
            groundNormal_ = SurfaceNormal(probe, o.centre);
            groundCollider_ = PhysicsWorld::ColliderOf(probe.object, probe.child);
        }
    }

    velocity_ = (o.centre - start) / dt;
    world.PlaceCharacter(*capsule_, o.centre - offset);
}

}  // namespace engine
