// Script lines that cannot do what they say stop the run's success (exit code 2) with a message that
// names the fault; object names with blanks are addressed in quotes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "ScriptRunner.h"
#include "TestKit.h"

namespace {

// Writes a script into the caller's data folder, runs the program on it and returns the exit code
// and output, which the tests match against exact messages. Most faults show in a headless run;
// the screenshot test asks for a small window instead. One check loads a script in-process, as a
// broken quote needs no running game.
ProcessResult RunScript(const testkit::TempDir& data, const std::string& text, const std::string& scene,
                        bool windowed = false) {
    std::string script = data.File("s.txt");
    std::ofstream(script) << text;
    std::vector<std::string> args = {"--data-dir", data.path(), "--scene", scene, "--script", script};
    if (!windowed) args.insert(args.begin(), "--headless");
    else args.insert(args.end(), {"--size", "320x240"});
    return RunIronhorn(args);
}

TEST(ScriptErrors, EachFaultIsNamedAndTheRunEndsWithTwo) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"press Fly", "[error] script line 1: press: no button \"Fly\" (neither an on-screen button nor the input "
                      "bindings define it)"},
        {"release Fly", "[error] script line 1: release: no button \"Fly\" (neither an on-screen button nor the input "
                        "bindings define it)"},
        {"call Velk_Nothing.Start", "[error] script line 1: call: no component type \"Velk_Nothing\""},
        {"call GameController Velk_Nothing.Start", "[error] script line 1: call: no component type \"Velk_Nothing\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh folder for each case, so no save or settings from one fault reach the next.
        testkit::TempDir data;
        auto r = RunScript(data, std::string(c.line) + "\nwait 0.1\n", "GamePlay");
        EXPECT_EQ(r.exitCode, 2);
        // The added line end makes sure that nothing follows the expected message.
        EXPECT_NE(r.err.find(std::string(c.error) + "\n"), std::string::npos) << r.err;
    }
}

TEST(ScriptErrors, ButtonsTheBindingsDefineCanBePressed) {
    testkit::TempDir data;
    // The counterpart of "Fly" above: the same commands succeed when the name is defined.
    auto r = RunScript(data, "press Jump\nwait 0.1\nrelease Jump\nwait 0.1\n", "GamePlay");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(ScriptErrors, QuotedNamesMayHoldBlanks) {
    testkit::TempDir data;
    // Without the quotes the blank would split the name into two words. The path in the dump comes
    // back without them.
    auto r = RunScript(data, "wait 0.1\ndump \"Level 1\"\n", "GamePlay");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["path"], "Level 1");

    app::ScriptRunner unclosed;
    std::string error;
    EXPECT_FALSE(unclosed.LoadText("wait 1\ndump \"Level 1\n", error));
    // The message from loading has no "[error]" prefix; the tests that run the program expect one
    // in its output.
    EXPECT_EQ(error, "script line 2: unclosed quote");
}

TEST(ScriptErrors, AScreenshotIsPngIntoAFolderThatExists) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate the pointer from getenv.
    std::optional<std::string> kept = old ? std::optional<std::string>(old) : std::nullopt;
    // An empty DISPLAY counts as none, and the window then goes to an off-screen surface.
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testkit::TempDir data;
    struct Case {
        std::string file;
        std::string error;
    } cases[] = {
        {data.File("shot.jpg"), "screenshot: \"" + data.File("shot.jpg") + "\" does not end in .png (only PNG is written)"},
        {data.File("none/shot.png"),
         "screenshot: cannot write \"" + data.File("none/shot.png") + "\": no folder \"" + data.File("none") + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto r = RunScript(data, "wait 0.1\nscreenshot " + c.file + "\n", "SplashScreen", true);
        // A machine that cannot open a GL window skips the test, since it says nothing about
        // screenshots.
        if (r.err.find("Cannot open a window") != std::string::npos) GTEST_SKIP() << "no GL window here: " << r.err;
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("[error] script line 2: " + c.error + "\n"), std::string::npos) << r.err;
    }
    // The same folder with a valid name: the earlier failures came from the file names alone.
    auto good = RunScript(data, "wait 0.1\nscreenshot " + data.File("shot.png") + "\n", "SplashScreen", true);
    EXPECT_EQ(good.exitCode, 0) << good.err;
    // Checks that the file exists and can be opened, not what the picture shows.
    EXPECT_TRUE(std::ifstream(data.File("shot.png")).good());
    if (kept) setenv("SDL_VIDEODRIVER", kept->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
