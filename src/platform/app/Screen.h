// The screen the game draws on: size in pixels, density and display mode. Headless runs report a
// 1920 x 1080 screen at 60 Hz; in a windowed run the window sets the real values when it opens
// or changes size. Read at any point of the frame.
#pragma once

#include "platform/core/Service.h"

namespace engine {

struct Resolution {
    int width = 1920;       // pixels, > 0
    int height = 1080;      // pixels, > 0
    int refreshRate = 60;   // Hz, > 0
};

// How far the safe area (clear of notches, camera holes and rounded corners) lies inside each edge
// of the drawing area, pixels, each >= 0. All 0 on a desktop window.
struct SafeAreaInsets {
    int left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const SafeAreaInsets&) const = default;
};

class Screen : public Service {
public:
    // The drawing area, pixels.
    static int width();
    static int height();
    // Dots per inch of the display, > 0.
    static float dpi();
    // The display's current mode.
    static Resolution currentResolution();
    static bool fullScreen();
    static SafeAreaInsets safeAreaInsets();

    // Set by the window (and by tests that need another screen).
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetCurrentResolution(Resolution r);
    static void SetFullScreen(bool on);
    // Set by the platform layer of a phone build (and by tests); negative values count as 0.
    static void SetSafeAreaInsets(SafeAreaInsets insets);

private:
    static Screen& state();

    int width_ = 1920;
    int height_ = 1080;
    float dpi_ = 96.f;
    Resolution current_;
    bool fullScreen_ = false;
    SafeAreaInsets safeArea_;
};

}  // namespace engine
