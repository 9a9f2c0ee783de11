/*
 * Enters the player module's component classes in the type registry, all in one function that
 * keeps no state. It has to run before content that uses these components is loaded. A further
 * component needs both its header above and its own line in the list.
 */
#include "player/PlayerTypes.h"

#include "platform/core/TypeRegistry.h"
#include "player/BoneAttachment.h"
#include "player/CamStats.h"
#include "player/FollowCamera.h"
#include "player/GamePlayManager.h"
#include "player/HitBoxDamage.h"
#include "player/IKControl.h"
#include "player/LookAtTarget.h"
#include "player/PlayerController.h"
#include "player/PlayerRobotModel.h"
#include "player/BlastShake.h"
#include "player/ShakeObject.h"
#include "player/ThirdPersonCharacter.h"
#include "player/ThirdPersonUserControl.h"
#include "player/TutorialActions.h"

void RegisterPlayerTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<GamePlayManager>();
    TypeRegistry::RegisterComponent<ThirdPersonUserControl>();
    TypeRegistry::RegisterComponent<ThirdPersonCharacter>();
    // The attack records nested in PlayerController get no line of their own: they are not
    // components, but values held in its fields.
    TypeRegistry::RegisterComponent<PlayerController>();
    TypeRegistry::RegisterComponent<HitBoxDamage>();
    TypeRegistry::RegisterComponent<FollowCamera>();
    TypeRegistry::RegisterComponent<ShakeObject>();
    TypeRegistry::RegisterComponent<BlastShake>();
    TypeRegistry::RegisterComponent<CamStats>();
    TypeRegistry::RegisterComponent<IKControl>();
    TypeRegistry::RegisterComponent<LookAtTarget>();
    TypeRegistry::RegisterComponent<BoneAttachment>();
    TypeRegistry::RegisterComponent<PlayerRobotModel>();
    TypeRegistry::RegisterComponent<TutorialActions>();
}
