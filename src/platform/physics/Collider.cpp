/*
 * Ties a collider's life to the physics world: enabling adds it, disabling or destruction takes it
 * out, and edits rebuild it in between. While world_ is null, edits are only stored.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_) world_->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // In the world the stored body answers, without a walk up the parents.
    if (world_) return attached_;
    return gameObject().GetComponentInParent<Rigidbody>();
}

Vector3 Collider::worldCenter() const { return transform().TransformPoint(center); }
Quaternion Collider::worldRotation() const { return transform().rotation(); }

bool Collider::GetWorldBounds(Vector3& min, Vector3& max) const {
    // On false, min and max stay unwritten.
    if (!inWorld()) return false;
    btTransform t(ToBt(worldRotation()), ToBt(worldCenter()));
    btVector3 a, b;
    shape_->getAabb(t, a, b);
    min = FromBt(a);
    max = FromBt(b);
    return true;
}

void Collider::SetTrigger(bool trigger) {
    // Comparing appliedTrigger_ too lets a direct write to isTrigger still take effect: with
    // isTrigger true but appliedTrigger_ false, SetTrigger(true) rebuilds.
    if (trigger == isTrigger && trigger == appliedTrigger_) return;
    isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& c) {
    center = c;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_) world_->RebuildCollider(*this);
}

void Collider::OnEnable() { scene().GetService<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    // A collider already out of the world has no world_, so the scene is asked, and may have none.
    if (PhysicsWorld* w = world_ ? world_ : scene().FindService<PhysicsWorld>()) w->ForgetCollider(*this);
}

}  // namespace engine
