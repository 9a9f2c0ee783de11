/*
 * Visits the listed canvases once and gives each scaler the display's resolution; an empty
 * reference or a canvas without a scaler is logged and skipped.
 */
#include "diagnostics/UIAdjuster.h"

#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"

void UIAdjuster::Start() {
    for (size_t i = 0; i < canvases.size(); ++i) {
        // A height of exactly 1080 is adapted; only smaller screens are left alone.
        if (engine::Screen::height() < kHighResolutionHeight) continue;
        engine::Canvas* c = canvases[i].get();
        engine::CanvasScaler* scaler = c ? c->GetComponent<engine::CanvasScaler>() : nullptr;
        if (!scaler) {
            engine::Log::Warning("UIAdjuster: canvas " + std::to_string(i) + " has no canvas scaler");
            continue;
        }
        const engine::Resolution r = engine::Screen::currentResolution();
        scaler->referenceResolution = {float(r.width), float(r.height)};
    }
}
