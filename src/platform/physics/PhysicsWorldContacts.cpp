// Contacts of PhysicsWorld: which collider pairs touch after a step, what began and ended, and the
// delivery of OnTriggerEnter / OnTriggerExit / OnCollisionEnter to both objects.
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
    // One record per pair: a pair seen in several manifolds keeps the points of one of them (the sort
    // is not stable, so which one is the sort's choice, the same on every run).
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
            Pair& p = triggers_[i];
            p.reported = previousTriggers_[j].reported;
            if (p.reported && (WantsStay(*p.a) || WantsStay(*p.b))) events_.push_back({PendingEvent::TriggerStay, p.a, p.b});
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
        CallTrigger(*a, *b, e.kind);
        if (keepB && e.a) CallTrigger(*b, *a, e.kind);
        break;
    }
    case PendingEvent::TriggerExit: {
        Ref<Collider> keepB = b;
        CallTrigger(*a, *b, e.kind);
        if (keepB && e.a) CallTrigger(*b, *a, e.kind);
        break;
    }
    case PendingEvent::TriggerStay: {
        if (a->world_ != this || b->world_ != this) return;
        // Only while the pair still stands: an exit delivered since the step ended it.
        uint64_t key = PairKey(a->id_, b->id_);
        auto it = std::lower_bound(previousTriggers_.begin(), previousTriggers_.end(), Pair{key, nullptr, nullptr, false});
        if (it == previousTriggers_.end() || it->key != key) return;
        Ref<Collider> keepB = b;
        if (WantsStay(*a)) CallTrigger(*a, *b, e.kind);
        if (keepB && e.a && WantsStay(*b)) CallTrigger(*b, *a, e.kind);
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
    // The exits are collected at the end of a kept list: a handler that switches off another collider
    // adds its own after them and takes them away again before this one goes on.
    const size_t first = exitScratch_.size();
    size_t w = 0;
    for (size_t r = 0; r < previousTriggers_.size(); ++r) {
        const Pair& p = previousTriggers_[r];
        if (p.a == &c || p.b == &c) {
            if (p.reported) exitScratch_.push_back({PendingEvent::TriggerExit, p.a, p.b});
        } else {
            previousTriggers_[w++] = p;
        }
    }
    previousTriggers_.resize(w);
    const size_t end = exitScratch_.size();
    // A scene being unloaded tells nobody: its objects go one after another and none of them
    // should act on a neighbour that is already half gone.
    if (!scene_.unloading())
        for (size_t i = first; i < end; ++i) {
            const PendingEvent e = exitScratch_[i];  // a copy: a nested call may grow the list
            Deliver(e);
        }
    exitScratch_.resize(first);
}

void PhysicsWorld::CallTrigger(Collider& self, Collider& other, PendingEvent::Kind kind) {
    std::vector<Ref<Component>>& receivers = TakeReceivers(self.gameObject());
    Ref<Collider> otherRef = &other;
    for (auto& r : receivers) {
        Component* comp = r.get();
        if (!comp || !otherRef) continue;
        if (kind == PendingEvent::TriggerEnter) comp->OnTriggerEnter(other);
        else if (kind == PendingEvent::TriggerExit) comp->OnTriggerExit(other);
        else if (comp->hooks() & HookTriggerStay) comp->OnTriggerStay(other);
    }
    --receiverDepth_;
}

bool PhysicsWorld::WantsStay(const Collider& c) {
    for (const auto& comp : c.gameObject().components())
        if (comp->hooks() & HookTriggerStay) return true;
    return false;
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


}  // namespace engine
