// Touches and the mouse as SDL delivers them, routed by the event system.
#include <gtest/gtest.h>

#include <SDL.h>

#include "UiTestKit.h"

using namespace uitest;

namespace {

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // fractions of the window, top-left origin
    e.tfinger.y = y;
    return e;
}

}  // namespace

TEST(SdlPointer, FingersTapButtonsWhereverSdlNumbersThem) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    int left = 0, right = 0;
    ui.MakeButton("Left", canvas, {-480, 270}, {200, 200}, &left);   // upper left quarter's centre
    ui.MakeButton("Right", canvas, {480, -270}, {200, 200}, &right); // lower right quarter's centre
    ui.te.Step();
    Engine& e = ui.te.engine();
    // Two fingers with large, arbitrary ids, down together, lifted in the other order.
    e.DispatchSdlEvent(Finger(SDL_FINGERDOWN, 90001, 0.25f, 0.25f));
    e.DispatchSdlEvent(Finger(SDL_FINGERDOWN, 42, 0.75f, 0.75f));
    ui.te.Step();
    EXPECT_EQ(ui.events().pressedPointerCount(), 2);
    e.DispatchSdlEvent(Finger(SDL_FINGERUP, 42, 0.75f, 0.75f));
    ui.te.Step();
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    e.DispatchSdlEvent(Finger(SDL_FINGERMOTION, 90001, 0.26f, 0.24f));
    e.DispatchSdlEvent(Finger(SDL_FINGERUP, 90001, 0.26f, 0.24f));
    ui.te.Step();
    EXPECT_EQ(left, 1);
    // A finger whose down was never seen (it began before the window had focus) is ignored.
    e.DispatchSdlEvent(Finger(SDL_FINGERUP, 7, 0.25f, 0.25f));
    ui.te.Step();
    EXPECT_EQ(left, 1);
}

TEST(SdlPointer, MouseEventsMadeFromTouchesDoNotTapTwice) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    int clicks = 0;
    ui.MakeButton("Accept", canvas, {0, 0}, {400, 400}, &clicks);
    ui.te.Step();
    Engine& e = ui.te.engine();
    e.DispatchSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.x = 960;
    m.button.y = 540;
    e.DispatchSdlEvent(m);
    m.type = SDL_MOUSEBUTTONUP;
    e.DispatchSdlEvent(m);
    e.DispatchSdlEvent(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    ui.te.Step();
    EXPECT_EQ(clicks, 1);
}

TEST(SdlPointer, CancelledPointersPressNothingAndTheirFingersStayIgnoredUntilLifted) {
    UiScene ui;
    GameObject* canvas = ui.MakeCanvas();
    int clicks = 0;
    ui.MakeButton("Play", canvas, {0, 0}, {400, 400}, &clicks);
    ui.te.Step();
    Engine& e = ui.te.engine();
    // A finger already down on the button, and one whose press is still queued.
    e.DispatchSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    ui.te.Step();
    ASSERT_EQ(ui.events().pressedPointerCount(), 1);
    e.DispatchSdlEvent(Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f));
    ui.events().CancelPointers();
    ui.te.Step();
    EXPECT_EQ(ui.events().pressedPointerCount(), 0);
    e.DispatchSdlEvent(Finger(SDL_FINGERMOTION, 1, 0.51f, 0.5f));
    e.DispatchSdlEvent(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    e.DispatchSdlEvent(Finger(SDL_FINGERUP, 2, 0.5f, 0.5f));
    ui.te.Step();
    EXPECT_EQ(clicks, 0) << "neither lift is a click";
    // The next touch works as usual.
    e.DispatchSdlEvent(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    ui.te.Step();
    e.DispatchSdlEvent(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f));
    ui.te.Step();
    EXPECT_EQ(clicks, 1);
}
