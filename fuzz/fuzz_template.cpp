// An object template (content/templates/*.json) compiled and copied into a scene the way the game
// spawns enemies and drops: bad content is a ContentError and leaves nothing behind, never a crash.
#include "FuzzKit.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& e = fuzzkit::Engine();
    if (!e.scenes().activeScene()) e.scenes().CreateScene("Fuzz");
    engine::Scene& scene = *e.scenes().activeScene();
    fuzzkit::WriteFile(fuzzkit::ContentDir() + "/templates/Fuzz.json", data, size);
    engine::Assets::ClearCache();  // the same path holds new bytes each run
    try {
        auto tpl = engine::Assets::Load<engine::SceneTemplate>("templates/Fuzz.json");
        if (engine::GameObject* g = engine::Instantiate(*tpl, {0, 0, 0}, {1, 0, 0, 0})) {
            e.Frame(1.f / 60.f);
            scene.DestroyImmediate(g);
        }
    } catch (const engine::ContentError&) {
        // Refused with a message: what bad content must get.
    }
    return 0;
}
