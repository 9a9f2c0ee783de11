// A scene file loaded the way the game switches scenes: bad content must be refused, never crash.
#include "FuzzKit.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& e = fuzzkit::Engine();
    static bool listed = false;
    if (!listed) {
        e.scenes().SetBuildList({"Fuzz"});
        listed = true;
    }
    fuzzkit::WriteFile(fuzzkit::ContentDir() + "/scenes/Fuzz.json", data, size);
    if (e.scenes().LoadNow("Fuzz")) e.Frame(1.f / 60.f);
    return 0;
}
