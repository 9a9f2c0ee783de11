/*
 * Makes the diagnostics components known to the engine's type registry, one call per type. A
 * component added to this group needs its include and its own line here before content can use it.
 */
#include "diagnostics/DiagnosticsTypes.h"

#include "diagnostics/Destroy.h"
#include "diagnostics/EasyFramerateCounter.h"
#include "diagnostics/ObjectSpawner.h"
#include "diagnostics/Projectile.h"
#include "diagnostics/UIAdjuster.h"
#include "diagnostics/Waypoint.h"
#include "platform/core/TypeRegistry.h"

void RegisterDiagnosticsTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<EasyFramerateCounter>();
    TypeRegistry::RegisterComponent<UIAdjuster>();
    TypeRegistry::RegisterComponent<Destroy>();
    TypeRegistry::RegisterComponent<Waypoint>();
    TypeRegistry::RegisterComponent<ObjectSpawner>();
    TypeRegistry::RegisterComponent<Projectile>();
}
