/*
 * Lists the enemy component types in the engine's type registry, one template call for each
 * concrete type.
 */
#include "enemies/EnemyTypes.h"

#include "enemies/AILook.h"
#include "enemies/BreakableCrate.h"
#include "enemies/CollisionCheck.h"
#include "enemies/Damage.h"
#include "enemies/EnemyHealthManager.h"
#include "enemies/EnemySpawner.h"
#include "enemies/Enemy_Wave_Spawner.h"
#include "enemies/MoverBullet.h"
#include "enemies/MoverMissile.h"
#include "enemies/RayShoot.h"
#include "enemies/HitFlash.h"
#include "enemies/Robot_AI.h"
#include "enemies/TimedRelease.h"
#include "enemies/WaypointDriver.h"
#include "enemies/WeaponController.h"
#include "enemies/WeaponLauncher.h"
#include "platform/core/TypeRegistry.h"

// The type is passed as a template argument, so a new component needs its header included above as
// well as a line in this list.
void RegisterEnemyTypes() {
    using engine::TypeRegistry;
    // Level_Waves has no line here because it is not a component: the spawner holds it by value in
    // Levels. DamageBase is absent too, being the common part of other weapon types.
    TypeRegistry::RegisterComponent<Robot_AI>();
    TypeRegistry::RegisterComponent<HitFlash>();
    TypeRegistry::RegisterComponent<Enemy_Wave_Spawner>();
    TypeRegistry::RegisterComponent<EnemySpawner>();
    TypeRegistry::RegisterComponent<EnemyHealthManager>();
    TypeRegistry::RegisterComponent<CollisionCheck>();
    TypeRegistry::RegisterComponent<Damage>();
    TypeRegistry::RegisterComponent<RayShoot>();
    TypeRegistry::RegisterComponent<AILook>();
    TypeRegistry::RegisterComponent<WeaponController>();
    TypeRegistry::RegisterComponent<WeaponLauncher>();
    TypeRegistry::RegisterComponent<MoverBullet>();
    TypeRegistry::RegisterComponent<MoverMissile>();
    TypeRegistry::RegisterComponent<TimedRelease>();
    TypeRegistry::RegisterComponent<WaypointDriver>();
    TypeRegistry::RegisterComponent<BreakableCrate>();
}
