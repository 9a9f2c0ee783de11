// The Bullet world of one scene (a scene service). FixedStep pushes transforms game code moved,
// moves the character motors, steps Bullet once and writes dynamic bodies back; AfterFixedStep then
// delivers OnTriggerEnter / OnTriggerExit / OnTriggerStay and OnCollisionEnter to every component of
// both objects.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Service.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btVector3;
class btPersistentManifold;
class btCollisionShape;

namespace engine {

class Scene;
class GameObject;
class Transform;
class Collider;
class Rigidbody;
class Component;
class VehicleController;
class CharacterMotor;
class BulletStepWorld;

class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    // Trigger and collision callbacks run from AfterFixedStep and count as physics.
    Subsystem subsystem() const override { return Subsystem::Physics; }

    void FixedStep(float dt) override;
    void AfterFixedStep() override;
    // Interpolated bodies: their transforms show the pose between the last two steps, by the part of
    // a step that the frame's time has run past the last one.
    void AfterUpdate(float dt) override;
    void EndOfFrame() override;

    // Pushes transforms moved since the last step (done before every step; call it when a query must
    // see a move made in the same frame).
    void SyncTransforms();

    // --- queries (layerMask: bits of layers to test) ---
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask, QueryTriggerInteraction triggers) const;
    // A sphere swept along the direction; colliders it overlaps at its start are not reported.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance, int layerMask, QueryTriggerInteraction triggers) const;
    // Appends the colliders touching the sphere to `out` (each once); returns how many it added.
    int OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& out, int layerMask,
                      QueryTriggerInteraction triggers) const;
    // The same for an oriented box (half edge lengths, units) and for a capsule between the centres
    // of its two end spheres.
    int OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                   std::vector<Collider*>& out, int layerMask, QueryTriggerInteraction triggers) const;
    int OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius, std::vector<Collider*>& out,
                       int layerMask, QueryTriggerInteraction triggers) const;

    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const { return !settings_.LayersCollide(layerA, layerB); }

    Vector3 gravity() const { return settings_.gravity; }
    void SetGravity(const Vector3& g);
    const PhysicsSettings& settings() const { return settings_; }
    btDiscreteDynamicsWorld& bullet() { return *world_; }
    BulletStepWorld& stepWorld() const;

    // Threads that share each step (1, the default: the step's own thread alone; 0: up to four, one
    // fewer than the cores). The poses come out the same bit for bit on any number.
    void SetStepThreads(int threads);
    int stepThreads() const;

    int bodyCount() const { return int(bodies_.size()); }
    int colliderCount() const { return int(colliders_.size()); }
    int ignoredPairCount() const { return int(ignored_.size()); }

    // --- used by the components ---
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void RebuildCollider(Collider& c);
    void ForgetCollider(Collider& c);  // destroyed: its ignored pairs go too
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void RefreshBody(Rigidbody& rb);  // kinematic flag, mass, gravity or constraints changed
    void AddVehicle(VehicleController& v);
    void RemoveVehicle(VehicleController& v);
    void AddMotor(CharacterMotor& m);
    void RemoveMotor(CharacterMotor& m);
    // Moves a character's object to `position` with its capsule: a kinematic body there is moved so
    // that Bullet sees the move as its velocity (it pushes dynamic bodies), a lone capsule is placed.
    void PlaceCharacter(Collider& capsule, const Vector3& position);
    // True when game code set the colliders of these two Bullet objects to ignore each other.
    bool Ignored(const btCollisionObject* a, const btCollisionObject* b) const {
        return !ignored_.empty() && PairIgnored(a, b);
    }

    // Which collider a contact or hit on this Bullet object means (child index for compound bodies).
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
    // The body a Bullet object moves with (its own, or the body its collider follows), null for static.
    static Rigidbody* BodyOf(const btCollisionObject* o);
    // The Bullet object that holds a collider's shape (its own, or its body's), null when out.
    static btCollisionObject* BulletObjectOf(Collider& c);

private:
    struct Pair {
        uint64_t key;  // ids of both colliders, lower first
        Collider* a;   // lower id
        Collider* b;
        bool reported;  // its enter was delivered (so its end is reported too)
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    struct ContactRecord {
        uint64_t key;
        Collider* a;
        Collider* b;
        const btPersistentManifold* manifold;  // valid during the step that found it
        int firstPoint;  // into enteredPoints_, once the pair is known to be new
        int pointCount;
        bool operator<(const ContactRecord& o) const { return key < o.key; }
    };
    struct PointRecord {
        Vector3 point;
        Vector3 normalOnB;  // pointing from b towards a
        float separation;
    };
    struct PendingEvent {
        enum Kind { TriggerEnter, TriggerExit, TriggerStay, CollisionEnter } kind;
        Ref<Collider> a, b;
        int contact = -1;  // index into enteredContacts_ for CollisionEnter
    };
    class Filter;
    // Colliders with their own Bullet object, checked for moves before every step: static ones, and
    // those following a body (checked again after the step). Kept compact: the check reads only the
    // transform's version and the object's layer.
    struct Watched {
        Transform* transform;
        GameObject* object;
        unsigned long long version;
        int layer;
        Collider* collider;
    };

    void PushTransforms();
    void RestoreInterpolated();
    bool AbsorbTurn(Rigidbody& rb);
    void WriteBack();
    void GatherContacts();
    void RefineStaticTree();
    void DiffPairs();
    void CopyPoints(ContactRecord& r);
    void SyncBodyProperties(Rigidbody& rb);
    void PlaceStandalone(Collider& c);
    void MakeStandalone(Collider& c);
    void DropStandalone(Collider& c);
    void RebuildCompound(Rigidbody& rb);
    void RefreshAttachment(Collider& c);
    void Watch(Collider& c);
    void Unwatch(Collider& c);
    void CheckWatched(std::vector<Watched>& list);
    void DeliverExitsOf(Collider& c);
    void Deliver(const PendingEvent& e);
    void CallTrigger(Collider& self, Collider& other, PendingEvent::Kind kind);
    static bool WantsStay(const Collider& c);
    void CallCollision(Collider& self, Collider& other, const ContactRecord& r, bool selfIsA);
    void ResetPairs(btCollisionObject* o);
    bool PairIgnored(const btCollisionObject* a, const btCollisionObject* b) const;
    void AddObject(btCollisionObject* o, bool isBody);
    int Overlap(btCollisionShape& shape, const Vector3& position, const Quaternion& rotation,
                std::vector<Collider*>& out, int layerMask, QueryTriggerInteraction triggers) const;
    static uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }

    Scene& scene_;
    PhysicsSettings settings_;
    std::unique_ptr<Filter> filter_;
    struct BulletParts;
    std::unique_ptr<BulletParts> parts_;
    btDiscreteDynamicsWorld* world_ = nullptr;

    uint32_t nextId_ = 1;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> removedParts_;    // RemoveBody's working list
    std::vector<Collider*> childColliders_;  // scratch of AddBody / RemoveBody: a body's enable or disable allocates nothing
    std::vector<VehicleController*> vehicles_;
    std::vector<CharacterMotor*> motors_;
    std::vector<Watched> statics_, followers_;
    int staticsAdded_ = 0;       // since the static tree was last refined
    int quietSteps_ = 0;         // steps since the last static collider came
    std::unordered_set<uint64_t> ignored_;

    // Pair sets of the last step and the step before (sorted by key), and what to deliver.
    std::vector<Pair> triggers_, previousTriggers_;
    std::vector<ContactRecord> contacts_, previousContacts_;
    std::vector<PointRecord> enteredPoints_;
    std::vector<ContactRecord> enteredContacts_;
    static constexpr size_t kEventsReserved = 512;
    std::vector<PendingEvent> events_, delivering_;
    std::vector<PendingEvent> exitScratch_;  // trigger exits of colliders being switched off
    bool stepping_ = false;
    // Receivers of the callback being delivered, one buffer per nesting depth (a callback may disable
    // a collider, whose exits are delivered inside it).
    std::deque<std::vector<Ref<Component>>> receiverBuffers_;  // deque: deeper ones never move shallower ones
    int receiverDepth_ = 0;
    std::vector<Ref<Component>>& TakeReceivers(GameObject& g);
};

}  // namespace engine
