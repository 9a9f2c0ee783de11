/*
 * Keeps the quality level and the vertical sync count in the engine's QualitySettings service,
 * which the static calls reach through state(). The level is taken from the settings the first
 * time it is read or set, and a change is written back; the sync count is held in memory only.
 */
#include "platform/app/QualitySettings.h"

#include <cassert>

#include "platform/core/Engine.h"
#include "platform/io/Settings.h"

namespace engine {

QualitySettings& QualitySettings::state() { return Engine::Current().GetService<QualitySettings>(); }

const std::vector<std::string>& QualitySettings::names() { return state().names_; }
void QualitySettings::LoadLevel() {
    if (loaded_) return;
    loaded_ = true;
    // A stored level this build does not have (an older or edited file) is ignored.
    if (Settings::HasKey(kLevelKey)) {
        int v = Settings::GetInt(kLevelKey);
        // With the three names, 0 to 2 are taken; a stored 3 or -1 leaves the default of 2.
        if (v >= 0 && v < static_cast<int>(names_.size())) level_ = v;
    }
}

int QualitySettings::GetQualityLevel() {
    auto& s = state();
    s.LoadLevel();
    return s.level_;
}
void QualitySettings::SetQualityLevel(int level) {
    auto& s = state();
    assert(level >= 0 && level < static_cast<int>(s.names_.size()) && "no quality level of that index");
    if (level < 0 || level >= static_cast<int>(s.names_.size())) return;
    // Loading first sets loaded_, so a later GetQualityLevel cannot replace the new level with the
    // stored one.
    s.LoadLevel();
    s.level_ = level;
    if (!Settings::HasKey(kLevelKey) || Settings::GetInt(kLevelKey) != level) Settings::SetInt(kLevelKey, level);
}
int QualitySettings::vSyncCount() { return state().vSyncCount_; }
void QualitySettings::SetVSyncCount(int count) {
    assert((count == 0 || count == 1) && "vertical synchronisation count is 0 or 1");
    state().vSyncCount_ = count > 0 ? 1 : 0;
}

}  // namespace engine
