/*
 * Registers canvases with the layout service while they are enabled, and works out how many screen
 * pixels one canvas unit covers. Enabling makes the shared services first, so the layout pass and
 * taps work from the first canvas on.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Screen.h"
#include "platform/core/Engine.h"
#include "platform/input/DeviceInput.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRenderer.h"

namespace engine {

void Canvas::OnEnable() {
    Engine& e = Engine::Current();
    // The first canvas brings the UI and input services, one at a time (none may make another
    // while it is being made), usually while its scene loads between frames.
    e.GetService<Screen>();
    UiLayout& layout = e.GetService<UiLayout>();
    e.GetService<VirtualInput>();
    e.GetService<TouchInput>();
    e.GetService<DeviceInput>();
    e.GetService<EventSystem>();
    // A run without a window still lays out and takes input; it just has no UI drawer.
    if (e.windowed()) e.GetService<UiRenderer>();
    layout.AddCanvas(this);
}
void Canvas::OnDisable() {
    // Looks the service up without making it, so disabling during shutdown does not bring a layout
    // back.
    if (Engine::HasCurrent())
        if (auto* l = Engine::Current().FindService<UiLayout>()) l->RemoveCanvas(this);
}

float CanvasScaler::ScaleFor(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
    const bool portrait = h > w && portraitReferenceResolution.x > 0 && portraitReferenceResolution.y > 0;
    const Vector2 ref = portrait ? portraitReferenceResolution : referenceResolution;
    // Written as negated comparisons so that NaN also ends up at scale 1.
    if (!(ref.x > 0) || !(ref.y > 0) || !(w > 0) || !(h > 0)) return 1.f;
    const float rw = w / ref.x, rh = h / ref.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(rw, rh);
        case ScreenMatchMode::Shrink: return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    float m = Mathf::Clamp01(matchWidthOrHeight);
    float logW = std::log2(rw), logH = std::log2(rh);
    // Blending logarithms makes doubling and halving cancel: ratios 2 and 0.5 at m 0.5 give
    // exp2(0) = 1, where a plain average gives 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

}  // namespace engine
