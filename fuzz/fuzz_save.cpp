// The save file as the game reads it at start: any bytes in SavedGame.json.
#include "FuzzKit.h"
#include "platform/core/Engine.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/Velk_SaveLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Engine();
    fuzzkit::WriteFile(Velk_SaveLoad::GetSavePath(), data, size);
    SaveData::Instance.reset();
    Velk_SaveLoad::LoadProgress();
    return 0;
}
