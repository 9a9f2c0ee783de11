/*
 * Hands each menu component class to the engine's type registry, one templated call per class,
 * which is why every class header is included here. A new menu component needs both its include
 * and its line. Classes that are not components stay out: StoreLinks and Velk_AdsManager are used
 * through static functions, and PromoGameList is fetched as an engine service.
 */
#include "menus/MenuTypes.h"

#include "menus/ConscentScene.h"
#include "menus/DontDestroyAudio.h"
#include "menus/GameSettingsPanel.h"
#include "menus/HouseAdPanel.h"
#include "menus/LeftHandedLayout.h"
#include "menus/MenuCoinLabel.h"
#include "menus/ModelTurntable.h"
#include "menus/RobotNameLabel.h"
#include "menus/Velk_CrossPromotion.h"
#include "menus/Velk_LevelSelection.h"
#include "menus/Velk_MainMenu.h"
#include "menus/Velk_OfferWall.h"
#include "menus/Velk_PlayerSelection.h"
#include "menus/Velk_SplashScreen.h"
#include "menus/Velk_StoreManager.h"
#include "platform/core/TypeRegistry.h"

void RegisterMenuTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<ConscentScene>();
    TypeRegistry::RegisterComponent<Velk_SplashScreen>();
    TypeRegistry::RegisterComponent<DontDestroyAudio>();
    TypeRegistry::RegisterComponent<Velk_MainMenu>();
    TypeRegistry::RegisterComponent<Velk_LevelSelection>();
    TypeRegistry::RegisterComponent<Velk_PlayerSelection>();
    TypeRegistry::RegisterComponent<ModelTurntable>();
    TypeRegistry::RegisterComponent<Velk_StoreManager>();
    TypeRegistry::RegisterComponent<Velk_OfferWall>();
    TypeRegistry::RegisterComponent<MenuCoinLabel>();
    TypeRegistry::RegisterComponent<RobotNameLabel>();
    TypeRegistry::RegisterComponent<Velk_CrossPromotion>();
    TypeRegistry::RegisterComponent<GameSettingsPanel>();
    TypeRegistry::RegisterComponent<LeftHandedLayout>();
    TypeRegistry::RegisterComponent<HouseAdPanel>();
}
