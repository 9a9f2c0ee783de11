// SDL keyboard, mouse and gamepad events as a windowed run delivers them.
#include <gtest/gtest.h>

#include <SDL.h>

#include "TestKit.h"
#include <nlohmann/json.hpp>

#include "platform/input/DeviceInput.h"

using namespace engine;

namespace {

// Builds a keyboard event with all other fields zero. The scancode is therefore unset, and keys
// have to be recognised by their key code.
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
    // The test brings its own bindings, so it does not depend on the game's file. Nothing here
    // mentions Escape, which shows that the back key is translated without a binding.
    dev.SetBindings(InputBindings::FromJson(nlohmann::json::parse(R"({"buttons": [{"name": "Jump", "keys": ["Space"]}]})"),
                                            "bindings.json"));
    te.engine().DispatchSdlEvent(Key(SDL_KEYDOWN, SDLK_AC_BACK));
    te.engine().DispatchSdlEvent(Key(SDL_KEYDOWN, SDLK_SPACE));
    te.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "the phone's back key arrives as Escape";
    EXPECT_TRUE(v.GetButtonDown("Jump"));
    // The system sends further key-down events while a key is held. Taking them as presses would
    // give a new press edge, or an extra holder that the single key-up could not release.
    te.engine().DispatchSdlEvent(Key(SDL_KEYDOWN, SDLK_SPACE, 1));  // auto-repeat while held
    te.Step();
    EXPECT_FALSE(v.GetButtonDown("Jump"));
    te.engine().DispatchSdlEvent(Key(SDL_KEYUP, SDLK_SPACE));
    te.Step();
    EXPECT_TRUE(v.GetButtonUp("Jump"));
    // No key-up was sent for the back key, so Escape is still held after the other key has come
    // and gone.
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST(SdlEvents, FocusLossLetsGoOfHeldKeys) {
    testkit::TestEngine te;
    te.engine().GetService<DeviceInput>();
    te.engine().DispatchSdlEvent(Key(SDL_KEYDOWN, SDLK_w));
    te.Step();
    // Losing focus counts as letting go: the next frame shows a release edge as well as the key no
    // longer held, so code waiting for the release still gets it.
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
    // SDL marks mouse events it makes up from touches with this id. The same event is sent again
    // below with an ordinary id, so the source is the one thing that differs.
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
    // The lowest 16-bit value reaches one step further than the highest, 32767. Dividing by 32767
    // alone would give about -1.00003, so the exact -1 checks that the result stays in range.
    a.caxis.value = -32768;
    te.engine().DispatchSdlEvent(b);
    te.engine().DispatchSdlEvent(a);
    te.Step();
    EXPECT_TRUE(v.GetButtonDown("Jump"));
    EXPECT_EQ(v.GetAxis("Horizontal"), -1.f);
}

TEST(SdlEvents, UsesCountWhatAPersonsHandDoesAndNothingElse) {
    testkit::TestEngine te;
    DeviceInput& dev = te.engine().GetService<DeviceInput>();
    auto event = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    // The second variable copies the event before movement is filled in, so it stays at zero. The
    // swipe and stick pairs below work the same way; setting the fields earlier would spoil the
    // "no movement" cases.
    SDL_Event motion = event(SDL_MOUSEMOTION), still = motion;
    motion.motion.yrel = -2;
    SDL_Event swipe = event(SDL_FINGERMOTION), resting = swipe;
    swipe.tfinger.dx = 0.01f;
    SDL_Event pushed = event(SDL_CONTROLLERAXISMOTION), rest = pushed;
    // The size of the deflection counts, not its sign: -30000 is about 0.92 of full travel and is
    // a use, while 2000 is about 0.06 and is taken as a stick at rest.
    pushed.caxis.value = -30000;
    rest.caxis.value = 2000;
    SDL_Event focus = event(SDL_WINDOWEVENT);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The last field is how much the counter should grow. A key repeat counts as a use even though
    // it makes no new press, since a finger is still on the key.
    const struct {
        const char* what;
        SDL_Event e;
        int uses;
    } cases[] = {
        {"key down", Key(SDL_KEYDOWN, SDLK_j), 1},
        {"key up", Key(SDL_KEYUP, SDLK_j), 1},
        {"key repeat", Key(SDL_KEYDOWN, SDLK_j, 1), 1},
        {"mouse moved", motion, 1},
        {"mouse event without movement", still, 0},
        {"mouse button", event(SDL_MOUSEBUTTONDOWN), 1},
        {"mouse wheel", event(SDL_MOUSEWHEEL), 1},
        {"finger down", event(SDL_FINGERDOWN), 1},
        {"finger moved", swipe, 1},
        {"finger event without movement", resting, 0},
        {"finger up", event(SDL_FINGERUP), 1},
        {"gamepad button", event(SDL_CONTROLLERBUTTONUP), 1},
        {"stick pushed", pushed, 1},
        {"stick inside the dead zone", rest, 0},
        {"window lost focus", focus, 0},
        {"gamepad unplugged", event(SDL_CONTROLLERDEVICEREMOVED), 0},
    };
    for (const auto& c : cases) {
        // The counter runs on through the cases, so each one is measured as a difference from its
        // value just before the event.
        const uint64_t before = dev.uses();
        te.engine().DispatchSdlEvent(c.e);
        EXPECT_EQ(dev.uses() - before, uint64_t(c.uses)) << c.what;
    }
    // Counted as the event arrives, before any frame applies it; a script's hand counts when noted.
    const uint64_t before = dev.uses();
    // Queueing a key directly leaves the counter alone, so the total of 1 comes from NoteUse. Keys
    // queued by code are not taken for a person's hand unless the caller says so.
    dev.QueueKey(KeyCode::Space, true);
    dev.NoteUse();
    EXPECT_EQ(dev.uses() - before, 1u);
}
