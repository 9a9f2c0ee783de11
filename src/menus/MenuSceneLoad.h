// The loading step the level and robot selections share: an optional pause (an interstitial's
// slot), then the next scene loaded in the background while a bar shows its progress. The
// sequence runs in the sequence phase; the bar is set from the screens' Update.
#pragma once

#include <memory>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Sequence.h"
#include "session/Scenes.h"

class MenuSceneLoad {
public:
    static constexpr float kLoadingPause = 3.f;  // seconds of game time before the load starts
    static constexpr float kFullAt = 0.9f;       // progress from which the bar shows full

    // Waits kLoadingPause when `pause`, starts loading `next` and stores the load in `async`,
    // then waits until the new scene is in. `async` must outlive the sequence (a member of the
    // component that runs it).
    static engine::Sequence LoadAfterPause(bool pause, Scenes next, std::shared_ptr<engine::AsyncOperation>& async);
    // The bar's fill for a load's progress (0..1): the progress itself, or full from kFullAt on.
    static float BarFill(float progress) { return progress >= kFullAt ? 1.f : progress; }
};
