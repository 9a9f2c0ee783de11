// Registration of colliders and bodies with PhysicsWorld: own Bullet objects, compound bodies, the
// watch lists of moved shapes, and the body settings game code may write directly.
#include <algorithm>
#include <cassert>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldParts.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeChecks.h"
#include "platform/physics/VehicleController.h"

namespace engine {

// ---------------------------------------------------------------- colliders

void PhysicsWorld::AddCollider(Collider& c) {
    // The collider is listed and its ids and applied values are set before its shape is tried, so
    // one whose shape is refused still counts as registered and RebuildCollider can bring it in
    // later.
    assert(!c.world_ && "collider registered twice");
    c.world_ = this;
    // Ids start at 1, so 0 means none was given yet. The id is kept when the collider leaves and
    // comes back, which keeps its ignored pairs valid, since they are stored by id.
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
    // Only a solid, non-mesh collider on the body's own object becomes part of the body's shape.
    // Triggers, meshes and colliders on child objects get their own Bullet object. If the body
    // registers after the collider, AddBody makes this same choice again.
    if (rb && &rb->gameObject() == &c.gameObject() && !c.isTrigger && c.shapeKind() != ColliderShape::Mesh) {
        c.compoundOf_ = rb;
        rb->parts_.push_back(&c);
        RebuildCompound(*rb);
    } else {
        MakeStandalone(c);
    }
}

// Takes the collider out of Bullet first, then out of the lists, and tells game code last. Does
// nothing for a collider that is not in this world, so a second call is harmless.
void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.world_ != this) return;
    if (Rigidbody* rb = c.compoundOf_) {
        std::erase(rb->parts_, &c);
        c.compoundOf_ = nullptr;
        // Must run while c.shape_ still exists: until then the body or its compound points to that
        // shape.
        RebuildCompound(*rb);
    }
    DropStandalone(c);
    // The last entry fills the gap, so the order of colliders_ is not kept: with five colliders,
    // removing index 1 moves index 4 there. When c is itself the last one it is written over
    // itself, which is why its index becomes -1 only afterwards.
    int i = c.worldIndex_;
    colliders_[i] = colliders_.back();
    colliders_[i]->worldIndex_ = i;
    colliders_.pop_back();
    c.worldIndex_ = -1;
    c.world_ = nullptr;
    c.attached_ = nullptr;
    c.shape_.reset();
    // With its old contacts gone, a collider that comes back and touches the same thing gets a new
    // OnCollisionEnter. Erasing keeps the rest sorted by key, which the merge in DiffPairs depends
    // on.
    std::erase_if(previousContacts_, [&](const ContactRecord& r) { return r.a == &c || r.b == &c; });
    // Last, because the handlers are game code and may change the world again; by now c is in none
    // of its lists. Deliver passes exits on without checking world_, so they still arrive although
    // it is null here.
    DeliverExitsOf(c);
}

// Also works for a collider that was already out: RemoveCollider then returns at once and the
// ignored pairs are still cleared.
void PhysicsWorld::ForgetCollider(Collider& c) {
    RemoveCollider(c);
    if (c.id_ == 0 || ignored_.empty()) return;
    // A key holds the lower id in its upper 32 bits and the higher id in its lower 32, so both
    // halves are compared: the pair of ids 3 and 7 is found through the upper half for 3 and the
    // lower half for 7.
    std::erase_if(ignored_, [id = uint64_t(c.id_)](uint64_t key) { return (key >> 32) == id || (key & 0xffffffffu) == id; });
}

// Builds the new shape, then moves the collider between its three states: part of a body's shape,
// own Bullet object, or registered but absent from Bullet because its shape was refused.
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
        // A refused shape leaves the collider in neither place until a later rebuild succeeds.
        if (!wantsCompound && c.shape_) MakeStandalone(c);
    } else if (c.object_) {
        if (wantsCompound || !c.shape_) {
            DropStandalone(c);
        } else {
            c.object_->setCollisionShape(c.shape_.get());
            c.object_->setCollisionFlags(c.isTrigger ? (c.object_->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                                                     : (c.object_->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE));
            // No transform has this version in practice, so PlaceStandalone does not take its
            // early return even if the object never moved. The scale was stored above, so it
            // places the object and does not rebuild again.
            c.seenVersion_ = ~0ull;
            PlaceStandalone(c);
            // Bullet chose the cached pair data for the old shape and trigger state, so the pairs
            // have to be found afresh.
            ResetPairs(c.object_.get());
        }
        if (wantsCompound) {
            c.compoundOf_ = c.attached_;
            c.attached_->parts_.push_back(&c);
            RebuildCompound(*c.attached_);
        }
    } else if (c.shape_) {
        // The collider was refused before and has a usable shape now, so it joins the way
        // AddCollider would have placed it.
        if (wantsCompound) {
            c.compoundOf_ = c.attached_;
            c.attached_->parts_.push_back(&c);
            RebuildCompound(*c.attached_);
        } else {
            MakeStandalone(c);
        }
    }
}

// The nearest Rigidbody at or above the object that is in a world.
static Rigidbody* FindRegisteredBody(GameObject& g) {
    // The search starts at the object itself, so a body on the same object wins over one on a
    // parent. Bodies about to be destroyed are passed over.
    for (Transform* t = &g.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->inWorld() && &rb->scene() == &g.scene() &&
                                                                 !rb->destroyRequested())
                return rb;
    return nullptr;
}

// Changes only the pointer. The collision flags and the watch list of an existing Bullet object
// depend on it, so callers drop and make the object again when the body changed.
void PhysicsWorld::RefreshAttachment(Collider& c) { c.attached_ = FindRegisteredBody(c.gameObject()); }

// Does nothing when the object exists or there is no shape, so callers need not check for a
// refused collider. It does not refresh an existing object.
void PhysicsWorld::MakeStandalone(Collider& c) {
    if (c.object_ || !c.shape_) return;
    c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c.object_.get();
    o->setCollisionShape(c.shape_.get());
    o->setUserPointer(&c);
    // The layer is kept within 0 to 31, so layer 33 would act as layer 1.
    o->setUserIndex(c.gameObject().layer & 31);
    // The kind tells what the user pointer refers to: a Collider here, a Rigidbody for the objects
    // AddBody makes.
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
    // The centre is scaled, then turned, then added to the position: at (10, 0, 0), turned 180
    // degrees about Y, with centre (1, 0, 0) and scale 2, the shape sits at (8, 0, 0).
    if (Mathf::IsFinite(p)) o->setWorldTransform(btTransform(ToBt(q), ToBt(p + q * (c.center * c.seenScale_))));
    c.seenVersion_ = t.version();
    AddObject(o, false);
    // After seenVersion_ and seenLayer_ are set, because the watch entry copies both.
    Watch(c);
}

void PhysicsWorld::Watch(Collider& c) {
    auto& list = c.attached_ ? followers_ : statics_;
    c.watchIndex_ = int(list.size());
    list.push_back({&c.transform(), &c.gameObject(), c.seenVersion_, c.seenLayer_, &c});
    if (!c.attached_) {
        // Only colliders without a body count towards refining the static tree, and each new one
        // restarts the count of quiet steps.
        ++staticsAdded_;
        quietSteps_ = 0;
    }
}

void PhysicsWorld::Unwatch(Collider& c) {
    // An index of -1 means the collider is in neither list.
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

// Moves each watched collider whose transform version or layer differs from the entry's copy. The
// index advances only when a slot is finished, since placing a collider may rebuild it and drop it
// from this list, which puts the last entry into the same slot.
void PhysicsWorld::CheckWatched(std::vector<Watched>& list) {
    for (size_t i = 0; i < list.size();) {
        Watched& w = list[i];
        if (w.transform->version() == w.version && w.object->layer == w.layer) {
            ++i;
            continue;
        }
        // Taken out of the entry before the call, since the slot may hold another collider
        // afterwards.
        Collider* c = w.collider;
        PlaceStandalone(*c);
        // A rebuild may have moved entries: look at this slot again unless it still holds c.
        if (i < list.size() && list[i].collider == c) {
            // Without this copy the entry would look changed at every step.
            list[i].version = c->seenVersion_;
            list[i].layer = c->seenLayer_;
            ++i;
        }
    }
}

// The object leaves the watch list and the Bullet world before it is freed, since Bullet holds a
// plain pointer to it. The shape stays with the collider, so MakeStandalone can use it again.
void PhysicsWorld::DropStandalone(Collider& c) {
    if (!c.object_) return;
    Unwatch(c);
    world_->removeCollisionObject(c.object_.get());
    c.object_.reset();
}

// A rigid body has to go in through addRigidBody, or Bullet would only test it for collisions and
// never move it. The cast holds only when isBody is true.
void PhysicsWorld::AddObject(btCollisionObject* o, bool isBody) {
    // Group and mask are unused: the Filter decides every pair from layers and bodies.
    if (isBody) world_->addRigidBody(static_cast<btRigidBody*>(o), 1, -1);
    else world_->addCollisionObject(o, 1, -1);
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
    Transform& t = c.transform();
    int layer = c.gameObject().layer;
    if (t.version() == c.seenVersion_ && layer == c.seenLayer_) return;
    // Stored before the checks below, so a bad pose is not tried again just because the version
    // differs; it waits for the next change.
    c.seenVersion_ = t.version();
    Vector3 scale = t.lossyScale();
    // The scale is built into the shape, so a new one needs a rebuild. RebuildCollider calls back
    // here with the new scale stored, and that inner call sets the pose and the layer.
    if (scale != c.seenScale_) {
        RebuildCollider(c);
        return;
    }
    btCollisionObject* o = c.object_.get();
    if (!o) return;
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    // One sum tests all four parts, since a NaN or an infinity in any of them leaves the sum
    // non-finite.
    if (!Mathf::IsFinite(p) || !std::isfinite(q.x + q.y + q.z + q.w)) {
        if (!c.warnedPose_)
            Log::Warning("Physics: \"" + c.gameObject().name + "\" has a non-finite position or rotation; its " +
                         std::string(c.type().name) + " stays where it was");
        c.warnedPose_ = true;
        return;
    }
    c.warnedPose_ = false;
    o->setWorldTransform(btTransform(ToBt(q), ToBt(p + q * (c.center * scale))));
    // Brings the bounds up to date at once, so a query made before the next step finds the
    // collider at its new place.
    world_->updateSingleAabb(o);
    if (layer != c.seenLayer_) {
        c.seenLayer_ = layer;
        o->setUserIndex(layer & 31);
        // Pairs were accepted or refused by the old layer, so they have to be decided again.
        ResetPairs(o);
    }
}

// Bullet takes the object's broadphase entry away and makes a new one, which drops its cached
// pairs and lets the Filter judge them again. An object not yet in the world has no entry and is
// skipped.
void PhysicsWorld::ResetPairs(btCollisionObject* o) {
    if (o && o->getBroadphaseHandle()) world_->refreshBroadphaseProxy(o);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::AddBody(Rigidbody& rb) {
    assert(!rb.world_ && "rigid body registered twice");
    // Set before the colliders are looked at, since the search for the nearest body accepts only
    // registered ones.
    rb.world_ = this;
    rb.worldIndex_ = int(bodies_.size());
    bodies_.push_back(&rb);
    // Mass, inertia and the empty shape only fill the constructor; SyncBodyProperties and
    // RebuildCompound put the real values in before the body enters the world.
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
        // Bullet works out a kinematic body's velocity from this pose to the current one, so
        // leaving it at the origin would give the first step a huge speed.
        b->setInterpolationWorldTransform(b->getWorldTransform());
    }
    rb.seenVersion_ = t.version();

    // Solid colliders of its own object become the body's shape; colliders below it follow it.
    for (auto& comp : rb.gameObject().components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->world_ == this) {
            c->attached_ = &rb;
            if (!c->shape_) continue;  // refused: joins when its size is mended
            if (!c->isTrigger && c->shapeKind() != ColliderShape::Mesh) {
                // The own object goes first, or the same shape would be in the world twice.
                DropStandalone(*c);
                c->compoundOf_ = &rb;
                rb.parts_.push_back(c);
            } else if (c->object_) {
                DropStandalone(*c);
                MakeStandalone(*c);
            }
        }
    rb.gameObject().GetComponentsInChildren<Collider>(childColliders_, true);
    for (Collider* c : childColliders_) {
        if (c->world_ != this || &c->gameObject() == &rb.gameObject() || !c->object_) continue;
        Rigidbody* before = c->attached_;
        RefreshAttachment(*c);
        // A child collider that has a nearer body of its own keeps it and is left alone.
        if (c->attached_ != before) {
            DropStandalone(*c);
            MakeStandalone(*c);
        }
    }
    rb.appliedMass_ = -1.f;  // SyncBodyProperties applies everything
    SyncBodyProperties(rb);
    RebuildCompound(rb);
    // Only now, with shape, mass and flags in place. The calls above find no broadphase entry and
    // so skip their own removing and adding.
    AddObject(b, true);
    // RemoveBody saves these velocities, so a body switched off and on again goes on moving as
    // before.
    if (!rb.isKinematic) {
        b->setLinearVelocity(ToBt(rb.pendingVelocity_));
        b->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    }
}

// Releases the vehicles that use the body, saves its velocities, takes it out of Bullet, then
// finds each of its colliders a new place before the body is freed.
void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (rb.world_ != this) return;
    // Release takes a vehicle off the list: walked from the back, by index, with no copy.
    for (size_t i = vehicles_.size(); i-- > 0;)
        if (i < vehicles_.size() && vehicles_[i]->body_ == &rb) vehicles_[i]->Release();
    btRigidBody* b = rb.body_.get();
    rb.pendingVelocity_ = FromBt(b->getLinearVelocity());
    rb.pendingAngularVelocity_ = FromBt(b->getAngularVelocity());
    world_->removeRigidBody(b);
    int i = rb.worldIndex_;
    bodies_[i] = bodies_.back();
    bodies_[i]->worldIndex_ = i;
    bodies_.pop_back();
    rb.worldIndex_ = -1;
    // Cleared before the colliders look for a body, so that they pass this one over.
    rb.world_ = nullptr;
    // The parts move to a list kept here and the body keeps an empty one with room, so taking a
    // body out and putting it back allocates nothing.
    std::vector<Collider*>& parts = removedParts_;
    parts.swap(rb.parts_);
    rb.parts_.clear();
    for (Collider* c : parts) {
        c->compoundOf_ = nullptr;
        // A body further up the hierarchy takes the collider over; with none, it becomes static.
        RefreshAttachment(*c);
        MakeStandalone(*c);
    }
    rb.gameObject().GetComponentsInChildren<Collider>(childColliders_, true);
    for (Collider* c : childColliders_) {
        // Former parts were given their new attachment above, so only those still following this
        // body are handled here.
        if (c->world_ != this || c->attached_ != &rb) continue;
        RefreshAttachment(*c);
        if (c->object_) {
            DropStandalone(*c);
            MakeStandalone(*c);
        }
    }
    // The body is freed before the compound shape it points to.
    rb.body_.reset();
    rb.compound_.reset();
}

// Chooses the body's shape from its parts: the empty shape for none, the part's own shape for a
// single centred one, a compound otherwise. The old compound lives until the function returns, so
// the body never points to a freed shape.
void PhysicsWorld::RebuildCompound(Rigidbody& rb) {
    btRigidBody* b = rb.body_.get();
    if (!b) return;
    std::unique_ptr<btCompoundShape> old = std::move(rb.compound_);
    Vector3 scale = rb.transform().lossyScale();
    if (rb.parts_.size() == 1 && rb.parts_[0]->center == Vector3(0.f)) {
        // One centred shape needs no compound: Bullet then picks its direct pair algorithms.
        b->setCollisionShape(rb.parts_[0]->shape_.get());
    } else if (!rb.parts_.empty()) {
        // A few parts are walked in a row; Bullet's tree of them pays only for many (and its walks
        // in queries allocate).
        rb.compound_ = std::make_unique<btCompoundShape>(rb.parts_.size() > 8, int(rb.parts_.size()));
        for (Collider* c : rb.parts_) {
            btTransform local;
            local.setIdentity();
            // The parts sit on the body's own object and share its rotation, so each needs only
            // its scaled centre as an offset.
            local.setOrigin(ToBt(c->center * scale));
            rb.compound_->addChildShape(local, c->shape_.get());
        }
        b->setCollisionShape(rb.compound_.get());
    } else {
        b->setCollisionShape(&parts_->empty);
    }
    // Inertia and the sweep radius depend on the shape, so both are worked out again even when the
    // mass is the same.
    rb.appliedMass_ = -1.f;
    SyncBodyProperties(rb);
    if (b->getBroadphaseHandle()) {
        world_->updateSingleAabb(b);
        ResetPairs(b);
        // A sleeping body would otherwise stay resting on contacts of its old shape.
        b->activate(true);
    }
}

void PhysicsWorld::RefreshBody(Rigidbody& rb) {
    // No valid mass is negative, so -1 gets SyncBodyProperties past its early return.
    rb.appliedMass_ = -1.f;
    SyncBodyProperties(rb);
}

namespace {
// Linear drag as game code means it (v ← v / (1 + drag·dt) each step) in Bullet's damping form
// (v ← v · (1 − d)^dt).
float BulletDamping(float drag, float dt) {
    // Without drag or without a step length there is no damping, and the division by dt below is
    // avoided.
    if (drag <= 0.f || dt <= 0.f) return 0.f;
    // Solves (1 − d)^dt = 1 / (1 + drag·dt) for d. With drag 1 and dt 0.02, 1.02^-50 is about
    // 0.37, so d is about 0.63, and one step multiplies the speed by 0.37^0.02, about 0.98, which
    // is 1 / 1.02.
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}
}  // namespace

// Compares the fields game code writes with the values last applied and passes only the
// differences to Bullet. A body without a Bullet object is skipped.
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
        // A factor of 0 stops Bullet from changing the velocity along that axis, and 1 leaves it
        // free.
        b->setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
        b->setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
        rb.appliedConstraints_ = k;
    }
    const bool continuous = rb.collisionDetectionMode == CollisionDetectionMode::Continuous;
    // A negative applied mass also marks a changed shape, whose thinnest part may be different.
    if (continuous != rb.appliedContinuous_ || rb.appliedMass_ < 0.f) {
        // Bullet sweeps a ball from the body's old place to its new one when a step moves it further
        // than the threshold, and stops it at the first hit. The ball fits inside the body's thinnest
        // part, and the sweep is only needed once a step moves the body more than that part.
        rb.appliedContinuous_ = continuous;
        // A threshold of 0 turns Bullet's sweep off.
        float threshold = 0.f, radius = 0.f;
        if (continuous && !rb.parts_.empty()) {
            btVector3 lo, hi;
            b->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            float thinnest = std::min({half.x(), half.y(), half.z()});
            // For half sizes of 1, 0.2 and 0.5 the threshold is 0.2 and the ball's radius 0.18.
            threshold = thinnest;
            radius = 0.9f * thinnest;
        }
        b->setCcdMotionThreshold(threshold);
        b->setCcdSweptSphereRadius(radius);
    }
    bool massChanged = rb.mass != rb.appliedMass_;
    if (massChanged && !(std::isfinite(rb.mass) && rb.mass > 0.f)) {
        Log::Warning("Physics: Rigidbody on \"" + rb.gameObject().name + "\": mass " + FormatNumber(rb.mass) +
                     " must be above 0; using " + FormatNumber(rb.appliedMass_ > 0 ? rb.appliedMass_ : 1.f));
        // Falls back to the last mass applied, or to 1 when there is none or a full refresh was
        // asked for.
        rb.mass = rb.appliedMass_ > 0 ? rb.appliedMass_ : 1.f;
    }
    if (!massChanged && rb.isKinematic == rb.appliedKinematic_ && rb.useGravity == rb.appliedGravity_) return;

    bool inBullet = b->getBroadphaseHandle() != nullptr;
    bool kinematicChanged = rb.isKinematic != rb.appliedKinematic_;
    // The body leaves the world while its kind changes, so that adding it back below sorts it and
    // its pairs by the new flags.
    if (inBullet && kinematicChanged) world_->removeRigidBody(b);
    // Both flags are cleared because setMassProps with mass 0 sets the static one itself.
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
        // Forced, because setActivationState does not leave DISABLE_DEACTIVATION, and the body
        // could never fall asleep again.
        if (kinematicChanged) b->forceActivationState(ACTIVE_TAG);
    }
    b->updateInertiaTensor();
    int bflags = b->getFlags();
    // The flag keeps Bullet from giving the body the world's gravity when it is added.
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


}  // namespace engine
