#include "player/CombatTypes.h"

#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/TypeRegistry.h"
#include "player/AnimatorBehaviourSpecial.h"
#include "player/AttackBehaviour.h"
#include "player/BulletScript.h"
#include "player/CooldownTimer.h"
#include "player/RobotAttackProfiles.h"

void RegisterCombatTypes() {
    engine::TypeRegistry::RegisterComponent<BulletScript>();
    engine::TypeRegistry::RegisterComponent<RobotAttackProfiles>();
    engine::TypeRegistry::RegisterComponent<CountDown>();
    engine::TypeRegistry::RegisterComponent<CountDownRocket>();
    engine::TypeRegistry::RegisterComponent<CountDownStomp>();
    engine::RegisterBehaviour<AttackBehaviour>();
    engine::RegisterBehaviour<AnimatorBehaviourSpecial>();
}
