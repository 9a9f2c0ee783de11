#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldParts.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeChecks.h"
#include "platform/physics/VehicleController.h"

namespace engine {

Rigidbody* PhysicsWorld::BodyOf(const btCollisionObject* o) {
    if (o->getUserIndex2() == KindBody) return static_cast<Rigidbody*>(o->getUserPointer());
    return static_cast<Collider*>(o->getUserPointer())->attached_;
}

class PhysicsWorld::Filter : public btOverlapFilterCallback {
public:
    explicit Filter(const PhysicsWorld& w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!world_.settings_.LayersCollide(a->getUserIndex(), b->getUserIndex())) return false;
        Rigidbody* ra = BodyOf(a);
        Rigidbody* rb = BodyOf(b);
        if (ra && ra == rb) return false;  // parts of one body never meet each other
        if (IsTrigger(a) || IsTrigger(b)) {
            // A trigger pair needs a body on one side, so static geometry pays for no pairs.
            if (!ra && !rb) return false;
        } else if (!IsDynamic(a) && !IsDynamic(b)) {
            return false;  // neither moves under contacts: no response and no report
        }
        return world_.ignored_.empty() || !world_.PairIgnored(a, b);
    }

private:
    const PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(scene), settings_(PhysicsSettings::Current()), filter_(std::make_unique<Filter>(*this)),
      parts_(std::make_unique<BulletParts>()), world_(&parts_->world) {
    world_->setGravity(ToBt(settings_.gravity));
    // Balls against boxes (crates, blocks, the ground) by the exact sphere-box test instead of GJK.
    parts_->dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &parts_->sphereBox);
    parts_->boxSphere.m_swapped = true;
    parts_->dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &parts_->boxSphere);
    // Broadphase leaves stretch ahead of a moving body by its own half size, so a falling or rolling
    // body is re-inserted every few steps rather than every step.
    parts_->broadphase.setVelocityPrediction(1.f);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static geometry keeps its bounds until it is moved (PlaceStandalone updates them).
    world_->setForceUpdateAllAabbs(false);
    // Each island of touching bodies is solved on its own: islands share no body, so the result is
    // the same as solving them in batches, and a small island's constraints stay in cache across the
    // solver's iterations (about a tenth off a step of 500 balls over a city).
    world_->getSolverInfo().m_minimumSolverBatchSize = 1;
    // Contact and trigger events of a busy fight (hits, pickups, shots returning to their pools) fit
    // without the lists growing mid-game; so do the touching pairs behind them (a form walking
    // through a city touches many static colliders at once: slabs, walls, trunks, lamps).
    events_.reserve(kEventsReserved);
    delivering_.reserve(kEventsReserved);
    exitScratch_.reserve(kEventsReserved);
    for (auto* pairs : {&triggers_, &previousTriggers_}) pairs->reserve(kEventsReserved);
    for (auto* records : {&contacts_, &previousContacts_}) records->reserve(kEventsReserved);
    enteredPoints_.reserve(kEventsReserved);
}

PhysicsWorld::~PhysicsWorld() {
    // Components leave in OnDisable / OnDestroy before the scene drops its services, and in
    // OnSceneLeaving when their object moves to another scene; anything still here is detached.
    std::vector<Rigidbody*> bodies = bodies_;
    std::vector<Collider*> colliders = colliders_;
    for (VehicleController* v : std::vector<VehicleController*>(vehicles_)) v->Release();
    for (CharacterMotor* m : motors_) {
        m->world_ = nullptr;
        m->worldIndex_ = -1;
    }
    for (Rigidbody* rb : bodies) RemoveBody(*rb);
    previousTriggers_.clear();  // no exits are delivered from a world being torn down
    for (Collider* c : colliders) RemoveCollider(*c);
}

BulletStepWorld& PhysicsWorld::stepWorld() const { return parts_->world; }

void PhysicsWorld::SetStepThreads(int threads) {
    if (threads < 0) {
        Log::Warning("Physics: step threads must be 0 (default) or more, not " + std::to_string(threads) +
                     "; kept " + std::to_string(stepThreads()));
        return;
    }
    parts_->world.SetThreads(threads);
}

int PhysicsWorld::stepThreads() const { return parts_->world.threads(); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    if (!Mathf::IsFinite(g)) {
        Log::Warning("Physics: gravity must be finite; kept the current value");
        return;
    }
    settings_.gravity = g;
    world_->setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_)
        if (rb->useGravity && !rb->isKinematic) rb->body_->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Warning("Physics: IgnoreLayerCollision takes layers 0 to 31, not " + std::to_string(layerA) + " and " +
                     std::to_string(layerB));
        return;
    }
    settings_.SetLayerCollision(layerA, layerB, !ignore);
    // Existing pairs between those layers are dropped, new ones found, when their objects are refreshed.
    for (Rigidbody* rb : bodies_) {
        int l = rb->gameObject().layer;
        if (l == layerA || l == layerB) ResetPairs(rb->body_.get());
    }
    for (Collider* c : colliders_) {
        int l = c->gameObject().layer;
        if (c->object_ && (l == layerA || l == layerB)) ResetPairs(c->object_.get());
    }
}

// ---------------------------------------------------------------- vehicles

void PhysicsWorld::AddVehicle(VehicleController& v) {
    vehicles_.push_back(&v);
    world_->addAction(v.vehicle_.get());
}

void PhysicsWorld::RemoveVehicle(VehicleController& v) {
    world_->removeAction(v.vehicle_.get());
    std::erase(vehicles_, &v);
}

// ---------------------------------------------------------------- character motors

void PhysicsWorld::AddMotor(CharacterMotor& m) {
    if (m.world_) return;
    m.world_ = this;
    m.worldIndex_ = int(motors_.size());
    motors_.push_back(&m);
}

void PhysicsWorld::RemoveMotor(CharacterMotor& m) {
    if (m.world_ != this) return;
    CharacterMotor* last = motors_.back();
    motors_[m.worldIndex_] = last;
    last->worldIndex_ = m.worldIndex_;
    motors_.pop_back();
    m.world_ = nullptr;
    m.worldIndex_ = -1;
}

void PhysicsWorld::PlaceCharacter(Collider& capsule, const Vector3& position) {
    Transform& t = capsule.transform();
    if (!Mathf::IsFinite(position)) return;
    t.SetPosition(position);
    Rigidbody* rb = capsule.attached_;
    if (rb && rb->body_ && &rb->gameObject() == &capsule.gameObject()) {
        btRigidBody* b = rb->body_.get();
        // The interpolation pose stays where the body was: Bullet derives the kinematic velocity
        // from the two, and bodies that hit the character meet a moving capsule.
        b->setWorldTransform(btTransform(ToBt(t.rotation()), ToBt(position)));
        if (b->getBroadphaseHandle()) world_->updateSingleAabb(b);
        b->activate(true);
        rb->seenVersion_ = t.version();
    } else if (capsule.object_) {
        PlaceStandalone(capsule);
    }
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::SyncTransforms() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody& rb = *bodies_[i];
        SyncBodyProperties(rb);
        btRigidBody* b = rb.body_.get();
        Transform& t = rb.transform();
        if (t.version() != rb.seenVersion_ && t.version() != rb.shownVersion_) {
            rb.seenVersion_ = t.version();
            Vector3 p = t.position();
            Quaternion q = t.rotation();
            if (!Mathf::IsFinite(p) || !std::isfinite(q.x + q.y + q.z + q.w)) {
                if (!rb.warnedPose_)
                    Log::Warning("Physics: \"" + rb.gameObject().name +
                                 "\" has a non-finite position or rotation; its Rigidbody stays where it was");
                rb.warnedPose_ = true;
            } else {
                rb.warnedPose_ = false;
                btTransform bt(ToBt(q), ToBt(p));
                b->setWorldTransform(bt);
                b->setInterpolationWorldTransform(bt);  // a teleport: no velocity from the jump
                if (b->getBroadphaseHandle()) world_->updateSingleAabb(b);
                b->activate(true);
                Vector3 scale = t.lossyScale();
                if (!rb.parts_.empty() && rb.parts_.front()->seenScale_ != scale) {
                    std::vector<Collider*> parts = rb.parts_;  // rebuilding reorders the list
                    for (Collider* c : parts) RebuildCollider(*c);
                }
            }
        }
    }
    CheckWatched(statics_);
    CheckWatched(followers_);
}

// Interpolated poses are shown from AfterUpdate to the end of the frame (LateUpdate, animation and
// rendering see them); the rest of the frame, fixed steps included, sees the body's own pose.
void PhysicsWorld::RestoreInterpolated() {
    for (Rigidbody* rb : bodies_) {
        if (rb->shownVersion_ == ~0ull) continue;
        Transform& t = rb->transform();
        if (t.version() == rb->shownVersion_ || AbsorbTurn(*rb)) {
            t.SetPositionAndRotation(rb->currentPosition_, rb->currentRotation_);
            rb->seenVersion_ = t.version();
        }
        rb->shownVersion_ = ~0ull;
    }
}

// Game code wrote an interpolated body's transform. A turn alone (the position is still the one it
// had) becomes the body's rotation at once and interpolation goes on, so a character turned every
// frame keeps its pace; a move is a teleport, done by the next step.
bool PhysicsWorld::AbsorbTurn(Rigidbody& rb) {
    Transform& t = rb.transform();
    const Vector3 had = rb.shownVersion_ != ~0ull ? rb.shownPosition_ : rb.currentPosition_;
    if (glm::length(t.position() - had) > 1e-5f) return false;
    const Quaternion q = t.rotation();
    if (!std::isfinite(q.x + q.y + q.z + q.w)) return false;
    rb.previousRotation_ = rb.currentRotation_ = q;
    btRigidBody* b = rb.body_.get();
    b->setWorldTransform(btTransform(ToBt(q), b->getWorldTransform().getOrigin()));
    b->setInterpolationWorldTransform(btTransform(ToBt(q), b->getInterpolationWorldTransform().getOrigin()));
    if (b->getBroadphaseHandle()) world_->updateSingleAabb(b);
    return true;
}

void PhysicsWorld::AfterUpdate(float) {
    const float alpha =
        std::clamp(float((Time::time - Time::fixedTime) / double(Time::fixedDeltaTime)), 0.f, 1.f);
    for (Rigidbody* rb : bodies_) {
        if (rb->interpolation != RigidbodyInterpolation::Interpolate || !rb->stepped_) continue;
        Transform& t = rb->transform();
        if (t.version() != rb->seenVersion_ && t.version() != rb->shownVersion_ && !AbsorbTurn(*rb)) continue;
        rb->shownPosition_ = glm::mix(rb->previousPosition_, rb->currentPosition_, alpha);
        t.SetPositionAndRotation(rb->shownPosition_, glm::slerp(rb->previousRotation_, rb->currentRotation_, alpha));
        rb->shownVersion_ = t.version();
    }
}

void PhysicsWorld::EndOfFrame() { RestoreInterpolated(); }

void PhysicsWorld::PushTransforms() {
    RestoreInterpolated();
    SyncTransforms();
    float dt = Time::fixedDeltaTime;
    for (Rigidbody* rb : bodies_) {
        if (rb->interpolation != RigidbodyInterpolation::Interpolate) {
            rb->stepped_ = false;
            continue;
        }
        const btTransform& w = rb->body_->getWorldTransform();
        rb->previousPosition_ = FromBt(w.getOrigin());
        rb->previousRotation_ = FromBt(w.getRotation());
    }
    // Characters move first, against the poses game code just set; bodies they push see the move.
    for (size_t i = 0; i < motors_.size(); ++i) motors_[i]->Step(*this, dt);
    for (Rigidbody* rb : bodies_) {
        btRigidBody* b = rb->body_.get();
        if (rb->hasMoveTarget_) {
            rb->hasMoveTarget_ = false;
            // Only the world pose moves: Bullet derives the kinematic velocity from the jump, so
            // dynamic bodies in the way are pushed.
            b->setWorldTransform(btTransform(ToBt(rb->moveTargetRotation_), ToBt(rb->moveTargetPosition_)));
            if (!rb->isKinematic) b->setInterpolationWorldTransform(b->getWorldTransform());
            b->activate(true);
        }
        if (rb->angularAcceleration_ != Vector3(0.f)) {
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(rb->angularAcceleration_ * dt) * b->getAngularFactor());
            rb->angularAcceleration_ = Vector3(0.f);
        }
        rb->velocityBeforeStep_ = FromBt(b->getLinearVelocity());
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* rb : bodies_) {
        btRigidBody* b = rb->body_.get();
        Transform& t = rb->transform();
        if (rb->isKinematic) {
            if (t.version() == rb->seenVersion_) {
                // A MovePosition target reached: game code sees the body where it is.
                const btTransform& w = b->getWorldTransform();
                Vector3 p = FromBt(w.getOrigin());
                if (p != t.position()) {
                    t.SetPositionAndRotation(p, FromBt(w.getRotation()));
                    rb->seenVersion_ = t.version();
                }
            }
            continue;
        }
        if (!b->isActive()) continue;
        const btTransform& w = b->getWorldTransform();
        t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
        rb->seenVersion_ = t.version();
    }
    for (Rigidbody* rb : bodies_) {
        if (rb->interpolation != RigidbodyInterpolation::Interpolate) continue;
        const btTransform& w = rb->body_->getWorldTransform();
        rb->currentPosition_ = FromBt(w.getOrigin());
        rb->currentRotation_ = FromBt(w.getRotation());
        rb->stepped_ = true;
    }
    for (VehicleController* v : vehicles_) v->AfterStep();
    // Shapes that follow bodies catch up now, so queries between steps see them where they are.
    CheckWatched(followers_);
}

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0.f)) return;
    stepping_ = true;
    PushTransforms();
    world_->stepSimulation(dt, 0, dt);
    RefineStaticTree();
    WriteBack();
    GatherContacts();
    DiffPairs();
    stepping_ = false;
}

void PhysicsWorld::RefineStaticTree() {
    // A level's geometry arrives in bulk and Bullet's tree of it, grown one box at a time, makes rays
    // and moving bodies open about twice the nodes they need. Once Bullet has moved the new boxes
    // into its tree of resting proxies (two steps), that tree is refined in one go: about 1.4 ms per
    // thousand boxes, once.
    if (staticsAdded_ < 64 || ++quietSteps_ < 3) return;
    btDbvt& fixed = parts_->broadphase.m_sets[1];
    fixed.optimizeIncremental(5 * fixed.m_leaves);
    staticsAdded_ = 0;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex2() == KindCollider) return static_cast<Collider*>(o->getUserPointer());
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    if (rb->parts_.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= int(rb->parts_.size())) return rb->parts_.front();
    return rb->parts_[childIndex];
}

bool PhysicsWorld::PairIgnored(const btCollisionObject* a, const btCollisionObject* b) const {
    auto each = [](const btCollisionObject* o, auto&& fn) {
        if (o->getUserIndex2() == KindCollider) {
            fn(static_cast<Collider*>(o->getUserPointer()));
        } else {
            for (Collider* c : static_cast<Rigidbody*>(o->getUserPointer())->parts_) fn(c);
        }
    };
    bool ignored = false;
    each(a, [&](Collider* ca) { each(b, [&](Collider* cb) { ignored = ignored || ignored_.count(PairKey(ca->id_, cb->id_)); }); });
    return ignored;
}

// ---------------------------------------------------------------- callbacks
// ---------------------------------------------------------------- ignored pairs

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    if (a.id_ == 0) a.id_ = nextId_++;
    if (b.id_ == 0) b.id_ = nextId_++;
    uint64_t key = PairKey(a.id_, b.id_);
    btCollisionObject* oa = BulletObjectOf(a);
    btCollisionObject* ob = BulletObjectOf(b);
    if (ignore) {
        if (!ignored_.insert(key).second) return;
        if (oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle())
            world_->getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(),
                                                          world_->getDispatcher());
    } else {
        if (!ignored_.erase(key)) return;
        if (oa && ob) ResetPairs(oa);
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return a.id_ && b.id_ && ignored_.count(PairKey(a.id_, b.id_));
}

btCollisionObject* PhysicsWorld::BulletObjectOf(Collider& c) {
    if (c.object_) return c.object_.get();
    if (c.compoundOf_) return c.compoundOf_->body_.get();
    return nullptr;
}


}  // namespace engine
