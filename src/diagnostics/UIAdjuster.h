// Adapts canvases to high-resolution screens once, at Start: on a screen at least 1080 pixels
// high, each canvas's scaler takes the display's resolution as its reference resolution.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Canvas.h"

class UIAdjuster : public engine::Component {
public:
    std::vector<engine::Ref<engine::Canvas>> canvases;  // each carries a CanvasScaler

    void Start() override;

    static constexpr int kHighResolutionHeight = 1080;  // pixels from which canvases are adapted

    FIELDS(UIAdjuster, canvases)
};
