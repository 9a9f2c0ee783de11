/*
 * Passes the concrete physics component classes to TypeRegistry as template arguments, one call
 * per type, so no component instance is needed. Collider itself is not registered, only the box,
 * sphere, capsule and mesh classes; a new component type needs its own line here.
 */
#include "platform/physics/RegisterPhysicsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TriggerEvents.h"
#include "platform/physics/VehicleController.h"

namespace engine {

void RegisterPhysicsTypes() {
    TypeRegistry::RegisterComponent<Rigidbody>();
    TypeRegistry::RegisterComponent<BoxCollider>();
    TypeRegistry::RegisterComponent<SphereCollider>();
    TypeRegistry::RegisterComponent<CapsuleCollider>();
    TypeRegistry::RegisterComponent<MeshCollider>();
    TypeRegistry::RegisterComponent<VehicleController>();
    TypeRegistry::RegisterComponent<CharacterMotor>();
    TypeRegistry::RegisterComponent<TriggerEvents>();
}

}  // namespace engine
