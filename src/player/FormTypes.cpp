/*
 * Enters eight component classes in the engine's type registry, one call per class. The list is
 * written out by hand, so a further type that is to be registered here needs both its include and
 * its own line.
 */
#include "player/FormTypes.h"

#include "platform/core/TypeRegistry.h"
#include "player/CarEngineSound.h"
#include "player/FireDamage.h"
#include "player/HealthManager.h"
#include "player/JumpPower.h"
#include "player/Transformation.h"
#include "player/WaterCollision.h"
#include "player/ZebraController.h"
#include "player/ZebraUserControl.h"

void RegisterFormTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<Transformation>();
    TypeRegistry::RegisterComponent<HealthManager>();
    TypeRegistry::RegisterComponent<ZebraController>();
    TypeRegistry::RegisterComponent<WaterCollision>();
    TypeRegistry::RegisterComponent<FireDamage>();
    TypeRegistry::RegisterComponent<ZebraUserControl>();
    TypeRegistry::RegisterComponent<CarEngineSound>();
    TypeRegistry::RegisterComponent<JumpPower>();
}
