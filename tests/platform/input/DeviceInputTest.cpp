// Keys for game code, the desktop and gamepad bindings into the layers, and the script commands.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "TestKit.h"
#include "platform/core/ScriptHooks.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/RegisterInputTypes.h"

using namespace engine;

namespace {

// A name that isn't registered comes back as a failed result instead of a call through a null
// pointer, so a test stops with a readable message rather than a crash.
CommandResult RunCommand(const std::string& name, std::vector<std::string> args) {
    const ScriptHooks::Command* c = ScriptHooks::FindCommand(name);
    if (!c) return CommandResult::Fail("no command " + name);
    return (*c)(args);
}

class DeviceInputTest : public ::testing::Test {
protected:
    // gtest calls this after the members below are constructed, so the engine and its services
    // already exist when the types are registered.
    void SetUp() override { RegisterInputTypes(); }
    // Must stay declared above the engine: members are built in declaration order, so the capture
    // is already listening when the bindings load and catches errors logged then.
    testkit::LogCapture log;
    testkit::TestEngine te;  // loads the game's own content/input/bindings.json
    // These references are bound from the engine, so they have to be declared after it.
    DeviceInput& dev = te.engine().GetService<DeviceInput>();
    VirtualInput& v = te.engine().GetService<VirtualInput>();
    TouchInput& touch = te.engine().GetService<TouchInput>();
};

}  // namespace

TEST_F(DeviceInputTest, TheGamesBindingsLoadCleanly) {
    // The streamed front() is evaluated only when the check fails, which means the list has at
    // least one line; on an empty list the call would be undefined.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_FALSE(dev.bindings().axes.empty());
    EXPECT_FALSE(dev.bindings().buttons.empty());
}

// The command queues the key, and the following Step applies it. The press edge is true for one
// frame and the held state until the up command, whose release edge again lasts one frame.
TEST_F(DeviceInputTest, EscapeFromTheKeyCommandIsDownForOneFrameAndHeldUntilUp) {
    ASSERT_TRUE(RunCommand("key", {"Escape", "down"}).ok);
    te.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    te.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape)) << "held: the back-key handling re-opens its dialogue every frame";
    ASSERT_TRUE(RunCommand("key", {"Escape", "up"}).ok);
    te.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    te.Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(DeviceInputTest, MovementKeysSetTheVirtualAxes) {
    // Opposite keys add up rather than the last one winning: W gives +1 and S gives -1, so both
    // together read 0. Letter and arrow keys drive the same axes.
    struct Case {
        std::vector<KeyCode> held;
        float horizontal, vertical;
    } cases[] = {
        {{KeyCode::W}, 0, 1},
        {{KeyCode::UpArrow}, 0, 1},
        {{KeyCode::S}, 0, -1},
        {{KeyCode::A, KeyCode::W}, -1, 1},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::W, KeyCode::S}, 0, 0},
        {{}, 0, 0},
    };
    // Every case lets its keys go and steps once more, so the next one starts from rest, and the
    // zero checks show that an axis does not stick at its last value.
    for (const Case& c : cases) {
        for (KeyCode k : c.held) dev.QueueKey(k, true);
        te.Step();
        EXPECT_EQ(v.GetAxis("Horizontal"), c.horizontal) << "case with " << c.held.size() << " keys";
        EXPECT_EQ(v.GetAxis("Vertical"), c.vertical) << "case with " << c.held.size() << " keys";
        for (KeyCode k : c.held) dev.QueueKey(k, false);
        te.Step();
        EXPECT_EQ(v.GetAxis("Horizontal"), 0.f);
        EXPECT_EQ(v.GetAxis("Vertical"), 0.f);
    }
}

TEST_F(DeviceInputTest, SpaceJumpsAndJOrTheLeftMouseButtonFire) {
    dev.QueueKey(KeyCode::Space, true);
    te.Step();
    EXPECT_TRUE(v.GetButtonDown("Jump"));
    EXPECT_EQ(v.GetAxis("Brake"), 1.f) << "the car's brake, on the same key";
    te.Step();
    EXPECT_FALSE(v.GetButtonDown("Jump"));

    // J and the mouse button overlap on purpose. J goes down first, the mouse button joins a frame
    // later, then J is let go. The button must stay held without a release edge until the second
    // holder leaves too.
    dev.QueueKey(KeyCode::J, true);
    te.Step();
    dev.QueueKey(KeyCode::Mouse0, true);
    te.Step();
    dev.QueueKey(KeyCode::J, false);
    te.Step();
    EXPECT_TRUE(v.GetButton("FireBullets")) << "the mouse button still holds it";
    EXPECT_FALSE(v.GetButtonUp("FireBullets"));
    dev.QueueKey(KeyCode::Mouse0, false);
    te.Step();
    EXPECT_TRUE(v.GetButtonUp("FireBullets"));
}

TEST_F(DeviceInputTest, CrouchKeyIsAPlainHeldKey) {
    // The key is queued once, and after three frames it must still read as held without being sent
    // again.
    dev.QueueKey(KeyCode::C, true);
    te.Step(3);
    EXPECT_TRUE(Input::GetKey(KeyCode::C));
}

TEST_F(DeviceInputTest, GamepadSticksAndButtons) {
    // The sign is flipped on the way in, so -1 from the stick gives +1 on Vertical, the same value
    // as the W key.
    dev.SetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.f);  // stick pushed up: SDL reads negative
    dev.SetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f);  // inside the dead zone
    dev.QueueGamepadButton(SDL_CONTROLLER_BUTTON_BACK, true);
    dev.QueueGamepadButton(SDL_CONTROLLER_BUTTON_A, true);
    te.Step();
    EXPECT_EQ(v.GetAxis("Vertical"), 1.f);
    EXPECT_EQ(v.GetAxis("Horizontal"), 0.f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "the pad's back button is the back key";
    EXPECT_TRUE(v.GetButtonDown("Jump"));
    // The range outside the dead zone is stretched back to 0..1 so the axis starts from 0 without
    // a jump. With a dead zone of 0.15, (0.575 - 0.15) / (1 - 0.15) = 0.425 / 0.85 = 0.5.
    dev.SetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.575f);  // halfway between dead zone and full
    te.Step();
    EXPECT_NEAR(v.GetAxis("Horizontal"), 0.5f, 1e-5f);
}

TEST_F(DeviceInputTest, MouseDragWithTheRightButtonLooksInBothLayers) {
    // Movement counts only while the right button is held, and this first motion must not be saved
    // up: the later check expects 4, not 8.
    dev.QueueMouseMotion(40, 0);
    te.Step();
    EXPECT_EQ(v.GetAxis("Mouse X"), 0.f) << "moving without the button is no look";
    dev.QueueKey(KeyCode::Mouse1, true);
    // Pixels are scaled by 0.1 and keep their sign, so 40 becomes 4 and -20 becomes -2. The
    // horizontal part also lands on the touch layer's Horizontal axis.
    dev.QueueMouseMotion(40, -20);
    te.Step();
    EXPECT_FLOAT_EQ(v.GetAxis("Mouse X"), 4.f);
    EXPECT_FLOAT_EQ(v.GetAxis("Mouse Y"), -2.f);
    EXPECT_FLOAT_EQ(touch.GetAxis("Mouse X"), 4.f);
    EXPECT_FLOAT_EQ(touch.GetAxis("Horizontal"), 4.f);
    // The right button is still down here, so the zero comes from the missing movement and not
    // from a release.
    te.Step();
    EXPECT_EQ(v.GetAxis("Mouse X"), 0.f) << "a frame without movement reads 0";
}

TEST_F(DeviceInputTest, BadBindingEntriesAreSkippedWithAnErrorAndTheRestBind) {
    // Good and bad entries are mixed: an unknown key, an unknown pad button, an unknown layer and
    // a number where an object belongs. Vertical and FireBullets are well formed and sit after a
    // bad entry, so reading must go on past an error.
    auto j = nlohmann::json::parse(R"({
      "axes": [{"name": "Horizontal", "positive": ["Dee"]}, {"name": "Vertical", "positive": ["W"]}],
      "buttons": [{"name": "Jump", "keys": ["Space"], "gamepad": ["turbo"]}, {"layers": ["Moon"], "name": "X"},
                  {"name": "FireBullets", "keys": ["J"]}],
      "keys": [{"key": "Escape", "gamepad": ["back"]}, 3]
    })");
    // Drops whatever was logged while the fixture was built, so the list compared below holds
    // nothing but the errors from this parse.
    log.Clear();
    dev.SetBindings(InputBindings::FromJson(j, "content/input/bindings.json"));
    // Comparing the whole list fixes the number of errors, their wording and their order: axes,
    // then buttons, then keys, with indices counted from 0 within each section.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[error] content/input/bindings.json: axes[0]: \"positive\": no key \"Dee\"",
                               "[error] content/input/bindings.json: buttons[0]: \"gamepad\": no button \"turbo\"",
                               "[error] content/input/bindings.json: buttons[1]: \"layers\": no layer \"Moon\" (Virtual or Touch)",
                               "[error] content/input/bindings.json: keys[1]: expected an object",
                           }));
    dev.QueueKey(KeyCode::W, true);
    dev.QueueKey(KeyCode::J, true);
    te.Step();
    EXPECT_EQ(v.GetAxis("Vertical"), 1.f);
    EXPECT_TRUE(v.GetButtonDown("FireBullets"));
}

TEST_F(DeviceInputTest, MissingOrBrokenBindingsFileBindsNothingWithOneError) {
    testkit::TempDir dir;
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Load opens the file.
        std::ofstream(dir.File("broken.json")) << "{ not json";
    }
    log.Clear();
    // The second argument is the name used in messages. The real path lies in a temporary folder,
    // so the expected text could not be written down if it appeared in the log.
    EXPECT_TRUE(InputBindings::Load(dir.File("broken.json"), "content/input/bindings.json").axes.empty());
    // This file is never created, which covers the unreadable case as opposed to the unparsable
    // one above.
    EXPECT_TRUE(InputBindings::Load(dir.File("none.json"), "content/input/bindings.json").axes.empty());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[error] content/input/bindings.json: not valid JSON; no keyboard or gamepad bindings",
                               "[error] content/input/bindings.json: cannot be read; no keyboard or gamepad bindings",
                           }));
}

TEST_F(DeviceInputTest, ScriptCommandsSetLayersAndRejectBadLines) {
    // An axis set by a command can be read at once, while press and release below need a Step
    // before their edges show.
    EXPECT_TRUE(RunCommand("axis", {"touch", "Horizontal", "-0.5"}).ok);
    EXPECT_EQ(touch.GetAxis("Horizontal"), -0.5f);
    EXPECT_TRUE(RunCommand("press", {"Jump"}).ok);
    te.Step();
    EXPECT_TRUE(v.GetButtonDown("Jump"));
    EXPECT_TRUE(RunCommand("release", {"Jump"}).ok);
    te.Step();
    EXPECT_TRUE(v.GetButtonUp("Jump"));

    // Each row is a command line that must be refused, with its exact error. "nan" has a row of
    // its own because common number parsers accept it, yet it must not reach an axis.
    struct Bad {
        const char* cmd;
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {"axis", {"moon", "Horizontal", "1"}, "axis: no layer \"moon\" (virtual or touch)"},
        {"axis", {"virtual", "Horizontal", "fast"}, "axis: \"fast\" is not a number"},
        {"axis", {"virtual", "Horizontal", "nan"}, "axis: \"nan\" is not a number"},
        {"axis", {"virtual"}, "axis: expected LAYER NAME VALUE"},
        {"press", {}, "press: expected NAME"},
        {"key", {"Foo", "down"}, "key: no key \"Foo\""},
        {"key", {"C", "sideways"}, "key: expected down or up, not \"sideways\""},
    };
    for (const Bad& b : bad) {
        CommandResult r = RunCommand(b.cmd, b.args);
        EXPECT_FALSE(r.ok) << b.error;
        // The text is compared as well as the flag, because RunCommand also returns a failure for
        // a command that does not exist, and that would otherwise pass for a rejected argument.
        EXPECT_EQ(r.error, b.error);
    }
}
