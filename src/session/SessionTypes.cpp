/*
 * Gives state dumps callbacks that read the current session and progress.
 */
#include "session/SessionTypes.h"

#include "platform/core/FieldIO.h"
#include "platform/core/ScriptHooks.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

void RegisterSessionTypes() {
    engine::ScriptHooks::RegisterDumpSection("GameManager", [] {
        return engine::FieldWriter::Write(GameManager::Instance());
    });
    // The return type is spelled out because nullptr, giving JSON null while no record exists, and
    // Write's result would deduce differently.
    engine::ScriptHooks::RegisterDumpSection("SaveData", []() -> nlohmann::ordered_json {
        if (!SaveData::Instance) return nullptr;
        return engine::FieldWriter::Write(*SaveData::Instance);
    });
}
