#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeChecks.h"
#include "platform/physics/VehicleController.h"

namespace engine {

// What a Bullet object stands for is kept in its user fields: the pointer is the Collider (standalone)
// or the Rigidbody (compound body), index 2 tells which, index 1 is the object's layer.
namespace {
enum ObjectKind { KindCollider = 0, KindBody = 1 };

bool IsTrigger(const btCollisionObject* o) { return !o->hasContactResponse(); }
bool IsDynamic(const btCollisionObject* o) { return !o->isStaticOrKinematicObject(); }
}  // namespace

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

struct PhysicsWorld::BulletParts {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape empty;  // the shape of a body that has no solid collider
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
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
}

PhysicsWorld::~PhysicsWorld() {
    // Components leave in OnDisable / OnDestroy before the scene drops its services. Anything still
    // here moved to another scene (kept across scene loads): it is detached from this world and joins
    // the world of the scene it now belongs to.
    std::vector<Rigidbody*> bodies = bodies_;
    std::vector<Collider*> colliders = colliders_;
    for (VehicleController* v : std::vector<VehicleController*>(vehicles_)) v->Release();
    for (Rigidbody* rb : bodies) RemoveBody(*rb);
    previousTriggers_.clear();  // no exits are delivered from a world being torn down
    for (Collider* c : colliders) RemoveCollider(*c);
    for (Collider* c : colliders)
        if (&c->scene() != &scene_ && c->isActiveAndEnabled()) c->scene().GetService<PhysicsWorld>().AddCollider(*c);
    for (Rigidbody* rb : bodies)
        if (&rb->scene() != &scene_ && rb->isActiveAndEnabled()) rb->scene().GetService<PhysicsWorld>().AddBody(*rb);
}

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

// ---------------------------------------------------------------- colliders

void PhysicsWorld::AddCollider(Collider& c) {
    assert(!c.world_ && "collider registered twice");
    c.world_ = this;
    if (c.id_ == 0) c.id_ = nextId_++;
    c.worldIndex_ = int(colliders_.size());
    colliders_.push_back(&c);
    c.appliedTrigger_ = c.isTrigger;
    c.appliedCenter_ = c.center;
    c.seenLayer_ = c.gameObject().layer;
    c.seenVersion_ = c.transform().version();
    c.seenScale_ = c.transform().lossyScale();
    std::string problem;
    c.shape_.reset(c.MakeShape(c.seenScale_, problem));
    if (!c.shape_) {
        Log::Warning("Physics: " + std::string(c.type().name) + " on \"" + c.gameObject().name + "\": " + problem +
                     "; the collider is left out");
        return;
    }
    RefreshAttachment(c);
    Rigidbody* rb = c.attached_;
    if (rb && &rb->gameObject() == &c.gameObject() && !c.isTrigger && c.shapeKind() != ColliderShape::Mesh) {
        c.compoundOf_ = rb;
        rb->parts_.push_back(&c);
        RebuildCompound(*rb);
    } else {
        MakeStandalone(c);
    }
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.world_ != this) return;
    if (Rigidbody* rb = c.compoundOf_) {
        std::erase(rb->parts_, &c);
        c.compoundOf_ = nullptr;
        RebuildCompound(*rb);
    }
    DropStandalone(c);
    int i = c.worldIndex_;
    colliders_[i] = colliders_.back();
    colliders_[i]->worldIndex_ = i;
    colliders_.pop_back();
    c.worldIndex_ = -1;
    c.world_ = nullptr;
    c.attached_ = nullptr;
    c.shape_.reset();
    std::erase_if(previousContacts_, [&](const ContactRecord& r) { return r.a == &c || r.b == &c; });
    DeliverExitsOf(c);
}

void PhysicsWorld::ForgetCollider(Collider& c) {
    RemoveCollider(c);
    if (c.id_ == 0 || ignored_.empty()) return;
    std::erase_if(ignored_, [id = uint64_t(c.id_)](uint64_t key) { return (key >> 32) == id || (key & 0xffffffffu) == id; });
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    if (c.world_ != this) return;
    RefreshAttachment(c);
    c.appliedTrigger_ = c.isTrigger;
    c.appliedCenter_ = c.center;
    c.seenScale_ = c.transform().lossyScale();
    std::string problem;
    std::unique_ptr<btCollisionShape> shape(c.MakeShape(c.seenScale_, problem));
    if (!shape) {
        Log::Warning("Physics: " + std::string(c.type().name) + " on \"" + c.gameObject().name + "\": " + problem +
                     "; the collider is left out");
    }
    bool wantsCompound = shape && c.attached_ && &c.attached_->gameObject() == &c.gameObject() && !c.isTrigger &&
                         c.shapeKind() != ColliderShape::Mesh;
    // The old shape stays alive until nothing in Bullet refers to it.
    std::unique_ptr<btCollisionShape> old = std::move(c.shape_);
    c.shape_ = std::move(shape);
    if (Rigidbody* rb = c.compoundOf_) {
        if (!wantsCompound) {
            std::erase(rb->parts_, &c);
            c.compoundOf_ = nullptr;
        }
        RebuildCompound(*rb);
        if (!wantsCompound && c.shape_) MakeStandalone(c);
    } else if (c.object_) {
        if (wantsCompound || !c.shape_) {
            DropStandalone(c);
        } else {
            c.object_->setCollisionShape(c.shape_.get());
            c.object_->setCollisionFlags(c.isTrigger ? (c.object_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                                                     : (c.object_->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE));
            c.seenVersion_ = ~0ull;
            PlaceStandalone(c);
            ResetPairs(c.object_.get());
        }
        if (wantsCompound) {
            c.compoundOf_ = c.attached_;
            c.attached_->parts_.push_back(&c);
            RebuildCompound(*c.attached_);
        }
    } else if (c.shape_) {
        if (wantsCompound) {
            c.compoundOf_ = c.attached_;
            c.attached_->parts_.push_back(&c);
            RebuildCompound(*c.attached_);
        } else {
            MakeStandalone(c);
        }
    }
}

Rigidbody* FindRegisteredBody(GameObject& g, PhysicsWorld* world, const Rigidbody* skip) {
    for (Transform* t = &g.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb != skip && rb->inWorld() && &rb->scene() == &g.scene() &&
                                                                 !rb->destroyRequested())
                return rb;
    (void)world;
    return nullptr;
}

void PhysicsWorld::RefreshAttachment(Collider& c) { c.attached_ = FindRegisteredBody(c.gameObject(), this, nullptr); }

void PhysicsWorld::MakeStandalone(Collider& c) {
    if (c.object_ || !c.shape_) return;
    c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c.object_.get();
    o->setCollisionShape(c.shape_.get());
    o->setUserPointer(&c);
    o->setUserIndex(c.gameObject().layer & 31);
    o->setUserIndex2(KindCollider);
    int flags = 0;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.attached_) {
        // Follows its body's object: a kinematic shape that pushes but is not pushed.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o->setCollisionFlags(flags);
        o->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        o->setCollisionFlags(flags);
        o->setActivationState(ISLAND_SLEEPING);
    }
    c.seenVersion_ = ~0ull;
    c.seenLayer_ = c.gameObject().layer;
    Transform& t = c.transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (Mathf::IsFinite(p)) o->setWorldTransform(btTransform(ToBt(q), ToBt(p + q * (c.center * c.seenScale_))));
    c.seenVersion_ = t.version();
    AddObject(o, false);
    Watch(c);
}

void PhysicsWorld::Watch(Collider& c) {
    auto& list = c.attached_ ? followers_ : statics_;
    c.watchIndex_ = int(list.size());
    list.push_back({&c.transform(), &c.gameObject(), c.seenVersion_, c.seenLayer_, &c});
    if (!c.attached_) {
        ++staticsAdded_;
        quietSteps_ = 0;
    }
}

void PhysicsWorld::Unwatch(Collider& c) {
    if (c.watchIndex_ < 0) return;
    int i = c.watchIndex_;
    // The attachment may have changed since: find the list by its entry.
    auto& list = i < int(statics_.size()) && statics_[i].collider == &c ? statics_ : followers_;
    assert(i < int(list.size()) && list[i].collider == &c && "watch lists out of step");
    list[i] = list.back();
    list[i].collider->watchIndex_ = i;
    list.pop_back();
    c.watchIndex_ = -1;
}

void PhysicsWorld::CheckWatched(std::vector<Watched>& list) {
    for (size_t i = 0; i < list.size();) {
        Watched& w = list[i];
        if (w.transform->version() == w.version && w.object->layer == w.layer) {
            ++i;
            continue;
        }
        Collider* c = w.collider;
        PlaceStandalone(*c);
        // A rebuild may have moved entries: look at this slot again unless it still holds c.
        if (i < list.size() && list[i].collider == c) {
            list[i].version = c->seenVersion_;
            list[i].layer = c->seenLayer_;
            ++i;
        }
    }
}

void PhysicsWorld::DropStandalone(Collider& c) {
    if (!c.object_) return;
    Unwatch(c);
    world_->removeCollisionObject(c.object_.get());
    c.object_.reset();
}

void PhysicsWorld::AddObject(btCollisionObject* o, bool isBody) {
    // Group and mask are unused: the Filter decides every pair from layers and bodies.
    if (isBody) world_->addRigidBody(static_cast<btRigidBody*>(o), 1, -1);
    else world_->addCollisionObject(o, 1, -1);
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
    Transform& t = c.transform();
    int layer = c.gameObject().layer;
    if (t.version() == c.seenVersion_ && layer == c.seenLayer_) return;
    c.seenVersion_ = t.version();
    Vector3 scale = t.lossyScale();
    if (scale != c.seenScale_) {
        RebuildCollider(c);
        return;
    }
    btCollisionObject* o = c.object_.get();
    if (!o) return;
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (!Mathf::IsFinite(p) || !std::isfinite(q.x + q.y + q.z + q.w)) {
        if (!c.warnedPose_)
            Log::Warning("Physics: \"" + c.gameObject().name + "\" has a non-finite position or rotation; its " +
                         std::string(c.type().name) + " stays where it was");
        c.warnedPose_ = true;
        return;
    }
    c.warnedPose_ = false;
    o->setWorldTransform(btTransform(ToBt(q), ToBt(p + q * (c.center * scale))));
    world_->updateSingleAabb(o);
    if (layer != c.seenLayer_) {
        c.seenLayer_ = layer;
        o->setUserIndex(layer & 31);
        ResetPairs(o);
    }
}

void PhysicsWorld::ResetPairs(btCollisionObject* o) {
    if (o && o->getBroadphaseHandle()) world_->refreshBroadphaseProxy(o);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::AddBody(Rigidbody& rb) {
    assert(!rb.world_ && "rigid body registered twice");
    rb.world_ = this;
    rb.worldIndex_ = int(bodies_.size());
    bodies_.push_back(&rb);
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &parts_->empty, btVector3(1, 1, 1));
    rb.body_ = std::make_unique<btRigidBody>(info);
    btRigidBody* b = rb.body_.get();
    b->setUserPointer(&rb);
    b->setUserIndex(rb.gameObject().layer & 31);
    b->setUserIndex2(KindBody);
    // Gyroscopic terms cost a solve per body and step and change nothing a player could see.
    b->setFlags(b->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    rb.seenLayer_ = rb.gameObject().layer;
    Transform& t = rb.transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (Mathf::IsFinite(p)) {
        b->setWorldTransform(btTransform(ToBt(q), ToBt(p)));
        b->setInterpolationWorldTransform(b->getWorldTransform());
    }
    rb.seenVersion_ = t.version();

    // Solid colliders of its own object become the body's shape; colliders below it follow it.
    for (auto& comp : rb.gameObject().components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->world_ == this) {
            c->attached_ = &rb;
            if (!c->shape_) continue;  // refused: joins when its size is mended
            if (!c->isTrigger && c->shapeKind() != ColliderShape::Mesh) {
                DropStandalone(*c);
                c->compoundOf_ = &rb;
                rb.parts_.push_back(c);
            } else if (c->object_) {
                DropStandalone(*c);
                MakeStandalone(*c);
            }
        }
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true)) {
        if (c->world_ != this || &c->gameObject() == &rb.gameObject() || !c->object_) continue;
        Rigidbody* before = c->attached_;
        RefreshAttachment(*c);
        if (c->attached_ != before) {
            DropStandalone(*c);
            MakeStandalone(*c);
        }
    }
    rb.appliedMass_ = -1.f;  // SyncBodyProperties applies everything
    SyncBodyProperties(rb);
    RebuildCompound(rb);
    AddObject(b, true);
    if (!rb.isKinematic) {
        b->setLinearVelocity(ToBt(rb.pendingVelocity_));
        b->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (rb.world_ != this) return;
    for (VehicleController* v : std::vector<VehicleController*>(vehicles_))
        if (v->body_ == &rb) v->Release();
    btRigidBody* b = rb.body_.get();
    rb.pendingVelocity_ = FromBt(b->getLinearVelocity());
    rb.pendingAngularVelocity_ = FromBt(b->getAngularVelocity());
    world_->removeRigidBody(b);
    int i = rb.worldIndex_;
    bodies_[i] = bodies_.back();
    bodies_[i]->worldIndex_ = i;
    bodies_.pop_back();
    rb.worldIndex_ = -1;
    rb.world_ = nullptr;
    std::vector<Collider*> parts = std::move(rb.parts_);
    rb.parts_.clear();
    for (Collider* c : parts) {
        c->compoundOf_ = nullptr;
        RefreshAttachment(*c);
        MakeStandalone(*c);
    }
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true)) {
        if (c->world_ != this || c->attached_ != &rb) continue;
        RefreshAttachment(*c);
        if (c->object_) {
            DropStandalone(*c);
            MakeStandalone(*c);
        }
    }
    rb.body_.reset();
    rb.compound_.reset();
}

void PhysicsWorld::RebuildCompound(Rigidbody& rb) {
    btRigidBody* b = rb.body_.get();
    if (!b) return;
    std::unique_ptr<btCompoundShape> old = std::move(rb.compound_);
    Vector3 scale = rb.transform().lossyScale();
    if (rb.parts_.size() == 1 && rb.parts_[0]->center == Vector3(0.f)) {
        // One centred shape needs no compound: Bullet then picks its direct pair algorithms.
        b->setCollisionShape(rb.parts_[0]->shape_.get());
    } else if (!rb.parts_.empty()) {
        rb.compound_ = std::make_unique<btCompoundShape>(true, int(rb.parts_.size()));
        for (Collider* c : rb.parts_) {
            btTransform local;
            local.setIdentity();
            local.setOrigin(ToBt(c->center * scale));
            rb.compound_->addChildShape(local, c->shape_.get());
        }
        b->setCollisionShape(rb.compound_.get());
    } else {
        b->setCollisionShape(&parts_->empty);
    }
    rb.appliedMass_ = -1.f;
    SyncBodyProperties(rb);
    if (b->getBroadphaseHandle()) {
        world_->updateSingleAabb(b);
        ResetPairs(b);
        b->activate(true);
    }
}

void PhysicsWorld::RefreshBody(Rigidbody& rb) {
    rb.appliedMass_ = -1.f;
    SyncBodyProperties(rb);
}

namespace {
// Linear drag as game code means it (v ← v / (1 + drag·dt) each step) in Bullet's damping form
// (v ← v · (1 − d)^dt).
float BulletDamping(float drag, float dt) {
    if (drag <= 0.f || dt <= 0.f) return 0.f;
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}
}  // namespace

void PhysicsWorld::SyncBodyProperties(Rigidbody& rb) {
    btRigidBody* b = rb.body_.get();
    if (!b) return;
    if (rb.gameObject().layer != rb.seenLayer_) {
        rb.seenLayer_ = rb.gameObject().layer;
        b->setUserIndex(rb.seenLayer_ & 31);
        ResetPairs(b);
    }
    if (rb.drag != rb.appliedDrag_ || rb.angularDrag != rb.appliedAngularDrag_) {
        float d = std::isfinite(rb.drag) ? std::max(rb.drag, 0.f) : 0.f;
        float ad = std::isfinite(rb.angularDrag) ? std::max(rb.angularDrag, 0.f) : 0.f;
        b->setDamping(BulletDamping(d, Time::fixedDeltaTime), BulletDamping(ad, Time::fixedDeltaTime));
        rb.appliedDrag_ = rb.drag;
        rb.appliedAngularDrag_ = rb.angularDrag;
    }
    if (rb.constraints != rb.appliedConstraints_) {
        int k = rb.constraints;
        b->setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
        b->setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
        rb.appliedConstraints_ = k;
    }
    bool massChanged = rb.mass != rb.appliedMass_;
    if (massChanged && !(std::isfinite(rb.mass) && rb.mass > 0.f)) {
        Log::Warning("Physics: Rigidbody on \"" + rb.gameObject().name + "\": mass " + FormatNumber(rb.mass) +
                     " must be above 0; using " + FormatNumber(rb.appliedMass_ > 0 ? rb.appliedMass_ : 1.f));
        rb.mass = rb.appliedMass_ > 0 ? rb.appliedMass_ : 1.f;
    }
    if (!massChanged && rb.isKinematic == rb.appliedKinematic_ && rb.useGravity == rb.appliedGravity_) return;

    bool inBullet = b->getBroadphaseHandle() != nullptr;
    bool kinematicChanged = rb.isKinematic != rb.appliedKinematic_;
    if (inBullet && kinematicChanged) world_->removeRigidBody(b);
    int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic) {
        b->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setMassProps(0.f, btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b->setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        if (!rb.parts_.empty()) b->getCollisionShape()->calculateLocalInertia(rb.mass, inertia);
        else inertia = btVector3(1, 1, 1) * (0.1f * rb.mass);  // no shape: a small ball's
        b->setMassProps(rb.mass, inertia);
        if (kinematicChanged) b->forceActivationState(ACTIVE_TAG);
    }
    b->updateInertiaTensor();
    int bflags = b->getFlags();
    b->setFlags(rb.useGravity ? (bflags & ~BT_DISABLE_WORLD_GRAVITY) : (bflags | BT_DISABLE_WORLD_GRAVITY));
    b->setGravity(rb.useGravity && !rb.isKinematic ? ToBt(settings_.gravity) : btVector3(0, 0, 0));
    rb.appliedMass_ = rb.mass;
    rb.appliedKinematic_ = rb.isKinematic;
    rb.appliedGravity_ = rb.useGravity;
    if (inBullet && kinematicChanged) AddObject(b, true);
    // Forces set the body's gravity again from the world's when it is added; ours wins.
    b->setGravity(rb.useGravity && !rb.isKinematic ? ToBt(settings_.gravity) : btVector3(0, 0, 0));
    b->activate(true);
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

// ---------------------------------------------------------------- the step

void PhysicsWorld::SyncTransforms() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody& rb = *bodies_[i];
        SyncBodyProperties(rb);
        btRigidBody* b = rb.body_.get();
        Transform& t = rb.transform();
        if (t.version() != rb.seenVersion_) {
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

void PhysicsWorld::PushTransforms() {
    SyncTransforms();
    float dt = Time::fixedDeltaTime;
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

void PhysicsWorld::GatherContacts() {
    triggers_.clear();
    contacts_.clear();
    btDispatcher* d = world_->getDispatcher();
    int n = d->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = IsTrigger(o0) || IsTrigger(o1);
        if (!trigger && !IsDynamic(o0) && !IsDynamic(o1)) continue;
        // Bullet keeps old points of a manifold for a while after the shapes part; a trigger must
        // only count this step's points, so its manifold starts empty each step. Pairs Bullet will not
        // test next step (both asleep) keep theirs, since nothing moves.
        struct ClearAfter {
            btPersistentManifold* m;
            bool on;
            ~ClearAfter() {
                if (on) m->clearManifold();
            }
        } clear{m, trigger && (o0->isActive() || o1->isActive())};
        // Only compound bodies need a look at each point to tell which of their colliders touched.
        bool perPoint = o0->getCollisionShape()->isCompound() || o1->getCollisionShape()->isCompound();
        for (int k = 0; k < np; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (trigger && pt.getDistance() > 0.f) continue;  // within the margin is not overlap
            Collider* ca = ColliderOf(o0, pt.m_index0);
            Collider* cb = ColliderOf(o1, pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            uint64_t key = PairKey(ca->id_, cb->id_);
            if (ca->id_ > cb->id_) std::swap(ca, cb);
            if (trigger) {
                if (triggers_.empty() || triggers_.back().key != key) triggers_.push_back({key, ca, cb, false});
            } else if (contacts_.empty() || contacts_.back().key != key) {
                contacts_.push_back({key, ca, cb, m, 0, 0});
            }
            if (!perPoint) break;
        }
    }
}

void PhysicsWorld::CopyPoints(ContactRecord& r) {
    // The manifold is the one this step filled; a compound side keeps only the points of r's pair.
    const btPersistentManifold* m = r.manifold;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    r.firstPoint = int(enteredPoints_.size());
    r.pointCount = 0;
    for (int k = 0; k < m->getNumContacts() && r.pointCount < Collision::kMaxContacts; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        Collider* c0 = ColliderOf(o0, pt.m_index0);
        Collider* c1 = ColliderOf(o1, pt.m_index1);
        bool swapped = c0 == r.b && c1 == r.a;
        if (!swapped && !(c0 == r.a && c1 == r.b)) continue;
        // Bullet's normal points from body 1 towards body 0; ours from b towards a.
        Vector3 nb = FromBt(pt.m_normalWorldOnB);
        enteredPoints_.push_back({FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), swapped ? -nb : nb,
                                  pt.getDistance()});
        ++r.pointCount;
    }
}

void PhysicsWorld::DiffPairs() {
    std::sort(triggers_.begin(), triggers_.end());
    triggers_.erase(std::unique(triggers_.begin(), triggers_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                    triggers_.end());
    // One record per pair: a pair seen in several manifolds keeps the points of the first.
    std::sort(contacts_.begin(), contacts_.end());
    contacts_.erase(std::unique(contacts_.begin(), contacts_.end(),
                                [](const ContactRecord& x, const ContactRecord& y) { return x.key == y.key; }),
                    contacts_.end());

    // Enter: in this step's set only. Exit: in the last step's only (and reported).
    size_t i = 0, j = 0;
    while (i < triggers_.size() || j < previousTriggers_.size()) {
        if (j == previousTriggers_.size() || (i < triggers_.size() && triggers_[i].key < previousTriggers_[j].key)) {
            events_.push_back({PendingEvent::TriggerEnter, triggers_[i].a, triggers_[i].b});
            ++i;
        } else if (i == triggers_.size() || previousTriggers_[j].key < triggers_[i].key) {
            if (previousTriggers_[j].reported)
                events_.push_back({PendingEvent::TriggerExit, previousTriggers_[j].a, previousTriggers_[j].b});
            ++j;
        } else {
            triggers_[i].reported = previousTriggers_[j].reported;
            ++i;
            ++j;
        }
    }
    enteredContacts_.clear();
    enteredPoints_.clear();
    j = 0;
    for (const ContactRecord& r : contacts_) {
        while (j < previousContacts_.size() && previousContacts_[j].key < r.key) ++j;
        if (j < previousContacts_.size() && previousContacts_[j].key == r.key) continue;
        events_.push_back({PendingEvent::CollisionEnter, r.a, r.b, int(enteredContacts_.size())});
        enteredContacts_.push_back(r);
        CopyPoints(enteredContacts_.back());
    }
    std::swap(triggers_, previousTriggers_);
    std::swap(contacts_, previousContacts_);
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

void PhysicsWorld::AfterFixedStep() {
    if (events_.empty()) return;
    std::swap(events_, delivering_);
    events_.clear();
    for (const PendingEvent& e : delivering_) Deliver(e);
    delivering_.clear();
}

void PhysicsWorld::Deliver(const PendingEvent& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    switch (e.kind) {
    case PendingEvent::TriggerEnter: {
        if (a->world_ != this || b->world_ != this) return;  // left the world since the step
        uint64_t key = PairKey(a->id_, b->id_);
        auto it = std::lower_bound(previousTriggers_.begin(), previousTriggers_.end(), Pair{key, nullptr, nullptr, false});
        if (it == previousTriggers_.end() || it->key != key) return;
        it->reported = true;
        Ref<Collider> keepB = b;
        CallTrigger(*a, *b, true);
        if (keepB && e.a) CallTrigger(*b, *a, true);
        break;
    }
    case PendingEvent::TriggerExit: {
        Ref<Collider> keepB = b;
        CallTrigger(*a, *b, false);
        if (keepB && e.a) CallTrigger(*b, *a, false);
        break;
    }
    case PendingEvent::CollisionEnter: {
        if (a->world_ != this || b->world_ != this) return;
        const ContactRecord& r = enteredContacts_[e.contact];
        Ref<Collider> keepB = b;
        CallCollision(*a, *b, r, true);
        if (keepB && e.a) CallCollision(*b, *a, r, false);
        break;
    }
    }
}

void PhysicsWorld::DeliverExitsOf(Collider& c) {
    // The pairs end now, while both colliders still exist (the other side may be about to be deleted).
    std::vector<PendingEvent> exits;
    size_t w = 0;
    for (size_t r = 0; r < previousTriggers_.size(); ++r) {
        const Pair& p = previousTriggers_[r];
        if (p.a == &c || p.b == &c) {
            if (p.reported) exits.push_back({PendingEvent::TriggerExit, p.a, p.b});
        } else {
            previousTriggers_[w++] = p;
        }
    }
    previousTriggers_.resize(w);
    for (const PendingEvent& e : exits) Deliver(e);
}

void PhysicsWorld::CallTrigger(Collider& self, Collider& other, bool enter) {
    std::vector<Ref<Component>>& receivers = TakeReceivers(self.gameObject());
    Ref<Collider> otherRef = &other;
    for (auto& r : receivers) {
        Component* comp = r.get();
        if (!comp || !otherRef) continue;
        if (enter) comp->OnTriggerEnter(other);
        else comp->OnTriggerExit(other);
    }
    --receiverDepth_;
}

std::vector<Ref<Component>>& PhysicsWorld::TakeReceivers(GameObject& g) {
    // A snapshot of the receivers: a callback may add, remove or destroy components.
    if (receiverDepth_ == int(receiverBuffers_.size())) receiverBuffers_.emplace_back();
    std::vector<Ref<Component>>& out = receiverBuffers_[receiverDepth_++];
    out.clear();
    for (auto& comp : g.components())
        if (!comp->destroyRequested()) out.emplace_back(comp.get());
    return out;
}

void PhysicsWorld::CallCollision(Collider& self, Collider& other, const ContactRecord& r, bool selfIsA) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = &other.gameObject();
    Rigidbody* mine = self.attachedRigidbody();
    Vector3 vSelf = mine && mine->inWorld() ? mine->velocityBeforeStep_ : Vector3(0.f);
    Vector3 vOther = col.rigidbody && col.rigidbody->inWorld() ? col.rigidbody->velocityBeforeStep_ : Vector3(0.f);
    col.relativeVelocity = vSelf - vOther;
    col.contactCount = r.pointCount;
    for (int i = 0; i < r.pointCount; ++i) {
        const PointRecord& src = enteredPoints_[r.firstPoint + i];
        ContactPoint& p = col.contacts[i];
        p.point = src.point;
        p.normal = selfIsA ? src.normalOnB : -src.normalOnB;
        p.separation = src.separation;
        p.thisCollider = &self;
        p.otherCollider = &other;
    }
    std::vector<Ref<Component>>& receivers = TakeReceivers(self.gameObject());
    Ref<Collider> otherRef = &other;
    for (auto& rc : receivers) {
        Component* comp = rc.get();
        if (!comp || !otherRef) continue;
        comp->OnCollisionEnter(col);
    }
    --receiverDepth_;
}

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
