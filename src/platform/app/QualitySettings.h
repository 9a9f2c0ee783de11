// The graphics quality levels the renderer offers and the one in use, with vertical
// synchronisation. The renderer reads them when it sets up; the diagnostics overlay shows them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Service.h"

namespace engine {

class QualitySettings : public Service {
public:
    // Level names from lowest to highest.
    static const std::vector<std::string>& names();
    // Index into names().
    static int GetQualityLevel();
    static void SetQualityLevel(int level);
    // 0: no vertical synchronisation; 1: one frame per display refresh.
    static int vSyncCount();
    static void SetVSyncCount(int count);

private:
    static QualitySettings& state();

    std::vector<std::string> names_{"Low", "Medium", "High"};
    int level_ = 2;
    int vSyncCount_ = 1;
};

}  // namespace engine
