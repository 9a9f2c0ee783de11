/*
 * Forwards each settings call to the store that the current engine holds as a service, and keeps
 * no state itself.
 */
#include "platform/io/Settings.h"

#include "platform/core/Engine.h"
#include "platform/io/SettingsStore.h"

namespace engine {

// Looked up on every call, not cached, so the calls follow a change of engine.
SettingsStore& Settings::store() { return Engine::Current().GetService<SettingsStore>(); }

bool Settings::HasKey(std::string_view key) { return store().HasKey(key); }
int Settings::GetInt(std::string_view key, int fallback) { return store().GetInt(key, fallback); }
void Settings::SetInt(std::string_view key, int value) { store().SetInt(key, value); }
void Settings::DeleteKey(std::string_view key) { store().DeleteKey(key); }
void Settings::DeleteAll() { store().DeleteAll(); }
bool Settings::Save() { return store().Save(); }

}  // namespace engine
