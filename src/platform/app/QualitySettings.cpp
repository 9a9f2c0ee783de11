#include "platform/app/QualitySettings.h"

#include <cassert>

#include "platform/core/Engine.h"

namespace engine {

QualitySettings& QualitySettings::state() { return Engine::Current().GetService<QualitySettings>(); }

const std::vector<std::string>& QualitySettings::names() { return state().names_; }
int QualitySettings::GetQualityLevel() { return state().level_; }
void QualitySettings::SetQualityLevel(int level) {
    auto& s = state();
    assert(level >= 0 && level < static_cast<int>(s.names_.size()) && "no quality level of that index");
    if (level >= 0 && level < static_cast<int>(s.names_.size())) s.level_ = level;
}
int QualitySettings::vSyncCount() { return state().vSyncCount_; }
void QualitySettings::SetVSyncCount(int count) {
    assert((count == 0 || count == 1) && "vertical synchronisation count is 0 or 1");
    state().vSyncCount_ = count > 0 ? 1 : 0;
}

}  // namespace engine
