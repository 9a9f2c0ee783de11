// The promoted games of this run: read once from a developer file by the first cross promotion
// that starts (or the house ads), then shared unchanged by every later one. An engine service,
// so each run (each test's engine) reads its own list. Read on scene starts, never per frame.
#pragma once

#include <string>
#include <vector>

#include "menus/CrossPromotionTypes.h"
#include "platform/core/Service.h"

class PromoGameList : public engine::Service {
public:
    static PromoGameList& Get();

    bool Initialized = false;
    std::vector<Games> PromoGames;
    std::string DeveloperFile;  // the text of the file that was read

    // Reads "CrossPromotion/Developers/<developer>" into PromoGames and sets Initialized. A missing
    // or unreadable file, or a game without "name", "bundleid" or "appid", is logged and skipped.
    void Load(Developers developer);
    // Load, unless this run has read a list already.
    void LoadOnce(Developers developer) {
        if (!Initialized) Load(developer);
    }
};
