/*
 * Hands the level component classes to the engine's type registry one by one; a new level
 * component needs its own call here.
 */
#include "level/LevelTypes.h"

#include "level/GamePanel.h"
#include "level/GameTutorial.h"
#include "level/Velk_GameController.h"
#include "level/VelkDemo.h"
#include "platform/core/TypeRegistry.h"

void RegisterLevelTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<Velk_GameController>();
    TypeRegistry::RegisterComponent<VelkDemo>();
    TypeRegistry::RegisterComponent<GameTutorial>();
    TypeRegistry::RegisterComponent<GamePanel>();
}
