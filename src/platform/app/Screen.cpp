/*
 * Holds the screen's size, density, mode and safe area as plain values in the engine's Screen
 * service. The getters return what the setters last stored, or the defaults; nothing here asks the
 * display. The drawing size and the current resolution are separate, so setting one leaves the
 * other as it was.
 */
#include "platform/app/Screen.h"

#include <cassert>

#include "platform/core/Engine.h"

namespace engine {

Screen& Screen::state() { return Engine::Current().GetService<Screen>(); }

int Screen::width() { return state().width_; }
int Screen::height() { return state().height_; }
float Screen::dpi() { return state().dpi_; }
Resolution Screen::currentResolution() { return state().current_; }
bool Screen::fullScreen() { return state().fullScreen_; }

void Screen::SetSize(int width, int height) {
    assert(width > 0 && height > 0 && "a screen has a positive size");
    state().width_ = width;
    state().height_ = height;
}
void Screen::SetDpi(float dpi) {
    assert(dpi > 0.f && "dots per inch are positive");
    state().dpi_ = dpi;
}
void Screen::SetCurrentResolution(Resolution r) {
    assert(r.width > 0 && r.height > 0 && r.refreshRate > 0 && "a display mode has a positive size and rate");
    state().current_ = r;
}
void Screen::SetFullScreen(bool on) { state().fullScreen_ = on; }
SafeAreaInsets Screen::safeAreaInsets() { return state().safeArea_; }
void Screen::SetSafeAreaInsets(SafeAreaInsets i) {
    auto pos = [](int v) { return v < 0 ? 0 : v; };
    // Each edge is clamped on its own: -5, 0, 20, 44 is stored as 0, 0, 20, 44. The values must
    // follow the struct's declaration order.
    state().safeArea_ = {pos(i.left), pos(i.bottom), pos(i.right), pos(i.top)};
}

}  // namespace engine
