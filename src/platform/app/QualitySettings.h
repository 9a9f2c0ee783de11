// The graphics quality levels the renderer offers and the one in use (the player's choice, kept in
// the settings), with vertical synchronisation. The renderer reads them each frame; the
// diagnostics overlay shows them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Service.h"

namespace engine {

class QualitySettings : public Service {
public:
    // Settings key of the chosen level (an index into names()); read on first use, written on change.
    static constexpr const char* kLevelKey = "GraphicsQuality";

    // Level names from lowest to highest.
    static const std::vector<std::string>& names();
    // Index into names(): the player's stored choice, or the highest level when none is stored.
    static int GetQualityLevel();
    // Takes effect at once and is kept in the settings for the next run.
    static void SetQualityLevel(int level);
    // 0: no vertical synchronisation; 1: one frame per display refresh.
    static int vSyncCount();
    static void SetVSyncCount(int count);

private:
    static QualitySettings& state();
    // Reads the stored level on first use, not while the engine is still making this service.
    void LoadLevel();

    std::vector<std::string> names_{"Low", "Medium", "High"};
    int level_ = 2;
    int vSyncCount_ = 1;
    bool loaded_ = false;
};

}  // namespace engine
