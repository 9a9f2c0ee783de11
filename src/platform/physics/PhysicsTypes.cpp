/*
 * Looks up a hit's body, object and transform through its collider pointer, giving null when no
 * collider was hit.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

// Returns a reference, so gameObject must be set first; a default-constructed Collision holds null
// there.
Transform& Collision::transform() const { return gameObject->transform(); }

}  // namespace engine
