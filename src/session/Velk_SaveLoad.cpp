#include "session/Velk_SaveLoad.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/core/FieldIO.h"
#include "platform/core/Log.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/io/Paths.h"
#include "platform/io/Sha256.h"

namespace {

using OJson = nlohmann::ordered_json;

// Tolerant reading: members present replace the record's values (arrays whole), missing members
// keep them, unknown members are ignored. False when a known member has the wrong type.
bool ReadInto(const OJson& j, SaveData& r) {
    if (!j.is_object()) return false;
    auto intField = [&](const char* name, int& out) {
        auto it = j.find(name);
        if (it == j.end()) return true;
        if (!it->is_number_integer()) return false;
        out = it->get<int>();
        return true;
    };
    auto boolArray = [&](const char* name, std::vector<bool>& out) {
        auto it = j.find(name);
        if (it == j.end()) return true;
        if (!it->is_array()) return false;
        std::vector<bool> v;
        for (auto& e : *it) {
            if (!e.is_boolean()) return false;
            v.push_back(e.get<bool>());
        }
        out = std::move(v);
        return true;
    };
    bool ok = intField("Level", r.Level) && intField("Coins", r.Coins) && intField("Gems", r.Gems) &&
              boolArray("Robots", r.Robots) && boolArray("LevelReward", r.LevelReward);
    if (auto it = j.find("LinkTrue"); ok && it != j.end()) {
        if (!it->is_boolean()) return false;
        r.LinkTrue = it->get<bool>();
    }
    if (auto it = j.find("hashOfSaveData"); ok && it != j.end()) {
        if (!it->is_string()) return false;
        r.hashOfSaveData = it->get<std::string>();
    }
    return ok;
}

// A save interrupted by a crash or a kill leaves its temporary file ("SavedGame.json.tmp-XXXXXX")
// beside the real one, which was never touched; such leftovers are removed at the next start.
void RemoveUnfinishedSaves(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string prefix = fs::path(path).filename().string() + ".tmp-";
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(path).parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + 6 && it->is_regular_file(ec))
            fs::remove(it->path(), ec);
    }
}

void ResetToDefaults() {
    SaveData::Instance = std::make_unique<SaveData>();
    Velk_SaveLoad::DeleteProgress();
    Velk_SaveLoad::SaveProgress();
    engine::Log::Warning("Save file modification detected, Resetting your progress !");
}

}  // namespace

std::string Velk_SaveLoad::GetSavePath() { return engine::Paths::Join(engine::Paths::DataDir(), "SavedGame.json"); }

std::string Velk_SaveLoad::Serialise(const SaveData& record) {
    OJson j = OJson::object();
    engine::FieldWriter w(j);
    SaveData::VisitFields(w, const_cast<SaveData&>(record));
    return engine::Json::Pretty(j);
}

SaveData Velk_SaveLoad::SaveObjectCreator() {
    const SaveData& s = *SaveData::Instance;
    return SaveData(s.Level, s.Coins, s.Gems, s.Robots, s.LevelReward, s.LinkTrue);
}

std::string Velk_SaveLoad::SaveObjectJSON() { return Serialise(SaveObjectCreator()); }

std::string Velk_SaveLoad::HashGenerator(const std::string& saveContent) { return engine::Sha256Hex(saveContent); }

bool Velk_SaveLoad::SaveProgress() {
    if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
    SaveData::Instance->hashOfSaveData = HashGenerator(SaveObjectJSON());
    return engine::File::WriteAtomic(GetSavePath(), Serialise(*SaveData::Instance));
}

void Velk_SaveLoad::LoadProgress() {
    const std::string path = GetSavePath();
    RemoveUnfinishedSaves(path);
    if (!SaveData::Instance) SaveData::Instance = std::make_unique<SaveData>();
    if (!engine::File::Exists(path)) {
        engine::Log::Info("New Game Creation Successful --> " + path);
        SaveProgress();
        return;
    }
    auto text = engine::File::ReadText(path);
    if (!text) {
        // Present but unreadable (permissions): play on with the record in memory and leave the
        // file alone, since it may still hold the player's progress.
        engine::Log::Error("Cannot read the save file " + path + "; playing with the default progress");
        return;
    }
    std::string error;
    auto parsed = engine::Json::Parse(*text, error);
    SaveData candidate = *SaveData::Instance;
    if (!parsed || !ReadInto(*parsed, candidate)) {
        // Not a save record at all: keep a copy beside it before replacing it, so nothing the
        // player had is destroyed without a trace.
        engine::File::Copy(path, path + ".bad");
        ResetToDefaults();
        engine::Log::Info("Game Load Successful --> " + path);
        return;
    }
    *SaveData::Instance = std::move(candidate);
    const std::string expected = HashGenerator(SaveObjectJSON());
    if (expected != SaveData::Instance->hashOfSaveData) {
        // The reset replaces the file; the edited one stays beside it, as a damaged one does.
        engine::File::Copy(path, path + ".bad");
        ResetToDefaults();
    }
    engine::Log::Info("Game Load Successful --> " + path);
}

void Velk_SaveLoad::DeleteProgress() {
    const std::string path = GetSavePath();
    if (engine::File::Exists(path)) engine::File::Delete(path);
}
