// settings.json as the key-value store reads it.
#include "FuzzKit.h"
#include "platform/io/SettingsStore.h"

// Puts the input in place before the store is constructed on that folder, then reads through two
// kinds of lookup.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Engine();
    fuzzkit::WriteFile(fuzzkit::DataDir() + "/settings.json", data, size);
    engine::SettingsStore store(fuzzkit::DataDir());
    store.GetInt("LinkTrue", 0);
    store.HasKey("bazokaActivated");
    return 0;
}
