// The persistent key-value store: integers by string key, kept as settings.json in a folder and
// rewritten atomically on every change. One store per engine (a global service); Settings is the
// static front. Reads are map look-ups that allocate nothing; writes happen on discrete events.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Service.h"

namespace engine {

class SettingsStore : public Service {
public:
    static constexpr const char* kFileName = "settings.json";

    // The store of the current engine's data directory.
    SettingsStore();
    // The store kept in `folder`; an empty folder keeps the values in memory only.
    explicit SettingsStore(std::string folder);

    bool HasKey(std::string_view key);
    int GetInt(std::string_view key, int fallback = 0);
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the file now; false when it could not be written (logged), the store has no folder or
    // a scratch session is under way.
    bool Save();

    const std::string& path() const { return path_; }  // empty for a store in memory

    // A throw-away session (a demo playing on the player's device): from BeginScratch on, changes
    // are kept in memory only and no file is written; EndScratch forgets them and brings back the
    // values as they were. Sessions do not nest: a second BeginScratch changes nothing.
    void BeginScratch();
    void EndScratch();
    bool scratch() const { return kept_.has_value(); }

private:
    void EnsureLoaded();
    void Load();
    void SetAside(const std::string& reason);

    std::string path_;
    std::map<std::string, int, std::less<>> values_;
    std::optional<std::map<std::string, int, std::less<>>> kept_;  // the values before the scratch session
    bool loaded_ = false;
};

}  // namespace engine
