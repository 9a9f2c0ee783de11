#include "menus/MenuTypes.h"

#include "menus/ConscentScene.h"
#include "menus/DontDestroyAudio.h"
#include "menus/Velk_SplashScreen.h"
#include "platform/core/TypeRegistry.h"

void RegisterMenuTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<ConscentScene>();
    TypeRegistry::RegisterComponent<Velk_SplashScreen>();
    TypeRegistry::RegisterComponent<DontDestroyAudio>();
}
