/*
 * Keeps integer settings in a map that is filled from a JSON file on first use and written back
 * after each change. The public reads and changes load first, and the changes all end in Save,
 * which alone decides whether the file may be written. A scratch session holds a copy of the map;
 * while that copy exists, changes stay in memory.
 */
#include "platform/io/SettingsStore.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/io/Paths.h"

namespace engine {
namespace {

// The member as an int, or false when it is not an integer that fits.
bool AsInt(const nlohmann::ordered_json& v, int& out) {
    // nlohmann parses non-negative integers as unsigned, and a value above the int64_t range would
    // turn negative if read below. 3000000000 is refused here, and 1.5 fails both type tests.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) return false;
        out = static_cast<int>(i);
        return true;
    }
    return false;
}

}  // namespace

SettingsStore::SettingsStore() : SettingsStore(Paths::DataDir()) {}

SettingsStore::SettingsStore(std::string folder)
    : path_(folder.empty() ? std::string() : Paths::Join(folder, kFileName)) {}

void SettingsStore::EnsureLoaded() {
    if (loaded_) return;
    // Set whatever Load finds, so a missing or bad file is tried once and not again on every read.
    loaded_ = true;
    Load();
}

void SettingsStore::Load() {
    values_.clear();
    std::error_code ec;
    // No folder or no file yet is a normal start without settings, so nothing is logged.
    if (path_.empty() || !std::filesystem::exists(path_, ec)) return;
    auto text = File::ReadText(path_);
    if (!text) return SetAside("it cannot be read");
    std::string error;
    auto json = Json::Parse(*text, error);
    if (!json) return SetAside(error);
    if (!json->is_object()) return SetAside("it does not hold a JSON object");
    std::string dropped;
    for (const auto& [key, value] : json->items()) {
        int v = 0;
        if (!AsInt(value, v)) {
            dropped += (dropped.empty() ? "\"" : ", \"") + key + "\"";
            continue;
        }
        values_[key] = v;
    }
    if (!dropped.empty()) {
        // One bad value costs only its own key; a copy of the file as it was stays for a person to read.
        const std::string bad = path_ + ".bad";
        // Copied now, because the next change rewrites the file without the dropped keys.
        const bool kept = File::Copy(path_, bad);
        Log::Warning("settings file \"" + path_ + "\": the value of " + dropped +
                     " is not an integer and is ignored; the other settings are kept" +
                     (kept ? ", the file as it was is kept as \"" + bad + "\"" : std::string()));
    }
}

void SettingsStore::SetAside(const std::string& reason) {
    // The bad file is kept for a person to look at; the next change writes a fresh one.
    const std::string bad = path_ + ".bad";
    std::error_code ec;
    // After the rename nothing is left at path_, so a later start does not meet the same bad file.
    std::filesystem::rename(path_, bad, ec);
    if (ec)
        Log::Warning("settings file \"" + path_ + "\" is unusable (" + reason +
                     "); starting with no settings, and it could not be moved aside: " + ec.message());
    else
        Log::Warning("settings file \"" + path_ + "\" is unusable (" + reason +
                     "); starting with no settings, the file is kept as \"" + bad + "\"");
}

bool SettingsStore::HasKey(std::string_view key) {
    EnsureLoaded();
    return values_.find(key) != values_.end();
}

int SettingsStore::GetInt(std::string_view key, int fallback) {
    EnsureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Setting the value a key already has costs no file write.
        if (it->second == value) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    Save();
}

void SettingsStore::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Save();
}

void SettingsStore::DeleteAll() {
    EnsureLoaded();
    values_.clear();
    Save();
}

bool SettingsStore::Save() {
    EnsureLoaded();
    // kept_ marks a scratch session, whose throw-away values must not reach the file.
    if (path_.empty() || kept_) return false;
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // The map is sorted, so members are written in key order, whatever order they were set in.
    for (const auto& [key, value] : values_) json[key] = value;
    return File::WriteAtomic(path_, Json::Pretty(json) + "\n");
}

void SettingsStore::BeginScratch() {
    EnsureLoaded();
    // Needs the load above: a copy taken before it would be empty, and EndScratch would bring back
    // no settings.
    if (!kept_) kept_ = values_;
}

void SettingsStore::EndScratch() {
    if (!kept_) return;
    values_ = std::move(*kept_);
    // A moved-from optional still holds a value, so only this reset ends the session and lets Save
    // write again.
    kept_.reset();
}

}  // namespace engine
