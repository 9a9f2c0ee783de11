// One line per module: its RegisterXTypes() function (component types, asset loaders, script commands).
#include "RegisterTypes.h"

#include "diagnostics/DiagnosticsTypes.h"
#include "enemies/EnemyTypes.h"
#include "level/LevelTypes.h"
#include "menus/MenuTypes.h"
#include "platform/animation/RegisterAnimationTypes.h"
#include "platform/audio/RegisterAudioTypes.h"
#include "platform/core/ContentLoader.h"
#include "platform/input/RegisterInputTypes.h"
#include "platform/navigation/RegisterNavigationTypes.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/RegisterUiTypes.h"
#include "player/CombatTypes.h"
#include "player/FormTypes.h"
#include "player/PlayerTypes.h"
#include "session/SessionTypes.h"

namespace app {

// The flag is set before the first registration, so a second call, even one made from inside a
// module's registration, returns at once and registers nothing twice. Engine modules come first
// and the game's own after them. Main calls this once the engine exists and before it loads a
// script or the build list, since a script may use commands that these modules add.
void RegisterAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::ContentLoader::RegisterCoreAssets();
    engine::RegisterAnimationTypes();
    engine::RegisterAudioTypes();
    engine::RegisterInputTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    RegisterSessionTypes();
    RegisterMenuTypes();
    RegisterDiagnosticsTypes();
    RegisterLevelTypes();
    RegisterPlayerTypes();
    RegisterFormTypes();
    RegisterCombatTypes();
    RegisterEnemyTypes();
}

}  // namespace app
