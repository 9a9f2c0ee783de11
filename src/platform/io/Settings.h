// The game's persistent key-value settings (integers by string key): a static front over the
// current engine's SettingsStore, so every engine (the game's, each test's) has its own file.
#pragma once

#include <string_view>

namespace engine {

class SettingsStore;

class Settings {
public:
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int fallback = 0);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();

    static SettingsStore& store();
};

}  // namespace engine
