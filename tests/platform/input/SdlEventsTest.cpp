// SDL keyboard, mouse and gamepad events as a windowed run delivers them.
#include <gtest/gtest.h>

#include <SDL.h>

#include "TestKit.h"
#include <nlohmann/json.hpp>

#include "platform/input/DeviceInput.h"

using namespace engine;

namespace {

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

}  // namespace

TEST(SdlEvents, KeysAndTheAndroidBackKeyAreSeenOnceAndRepeatsAreIgnored) {
    testkit::TestEngine te;
    DeviceInput& dev = te.engine().GetService<DeviceInput>();
    auto& v = te.engine().GetService<VirtualInput>();
    dev.SetBindings(InputBindings::FromJson(nlohmann::json::parse(R"({"buttons": [{"name": "Jump", "keys": ["Space"]}]})"),
                                            "bindings.json"));
    te.engine().DispatchSdlEvent(Key(SDL_KEYDOWN, SDLK_AC_BACK));
    te.engine().DispatchSdlEvent(Key(SDL_KEYDOWN, SDLK_SPACE));
    te.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "the phone's back key arrives as Escape";
    EXPECT_TRUE(v.GetButtonDown("Jump"));
    te.engine().DispatchSdlEvent(Key(SDL_KEYDOWN, SDLK_SPACE, 1));  // auto-repeat while held
    te.Step();
    EXPECT_FALSE(v.GetButtonDown("Jump"));
    te.engine().DispatchSdlEvent(Key(SDL_KEYUP, SDLK_SPACE));
    te.Step();
    EXPECT_TRUE(v.GetButtonUp("Jump"));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST(SdlEvents, FocusLossLetsGoOfHeldKeys) {
    testkit::TestEngine te;
    te.engine().GetService<DeviceInput>();
    te.engine().DispatchSdlEvent(Key(SDL_KEYDOWN, SDLK_w));
    te.Step();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    te.engine().DispatchSdlEvent(focus);
    te.Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "its key-up goes to another window and never arrives";
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
}

TEST(SdlEvents, MouseButtonsAreKeysButTouchesPretendingToBeTheMouseAreNot) {
    testkit::TestEngine te;
    te.engine().GetService<DeviceInput>();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID;
    te.engine().DispatchSdlEvent(e);
    te.Step();
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a finger is not the left mouse button (no fire on every tap)";
    e.button.which = 0;
    te.engine().DispatchSdlEvent(e);
    te.Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST(SdlEvents, ControllerButtonsAndSticks) {
    testkit::TestEngine te;
    DeviceInput& dev = te.engine().GetService<DeviceInput>();
    auto& v = te.engine().GetService<VirtualInput>();
    dev.SetBindings(InputBindings::FromJson(nlohmann::json::parse(R"({
        "axes": [{"name": "Horizontal", "gamepadAxis": "leftx"}],
        "buttons": [{"name": "Jump", "gamepad": ["a"]}]})"), "bindings.json"));
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    a.caxis.value = -32768;
    te.engine().DispatchSdlEvent(b);
    te.engine().DispatchSdlEvent(a);
    te.Step();
    EXPECT_TRUE(v.GetButtonDown("Jump"));
    EXPECT_EQ(v.GetAxis("Horizontal"), -1.f);
}
