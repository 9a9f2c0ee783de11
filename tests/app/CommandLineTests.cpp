// The command line and the script reader of the game executable.
#include <gtest/gtest.h>

#include "Runner.h"
#include "ScriptRunner.h"

namespace {

// Passes argument lists to app::ParseCommandLine and script text to app::ScriptRunner::LoadText,
// then checks what comes back, without starting the game. Both report through a caller-owned error
// string: an accepted input is judged by its result, a refused one by the exact wording left in
// that string. Accepted cases are written out field by field, while refused ones sit in tables
// that pair an input with its whole message. Changing a message in the parser or the script reader
// therefore means changing its row here too.
TEST(CommandLine, GoodArgumentsAreRead) {
    std::string error;
    auto o = app::ParseCommandLine({"--headless", "--data-dir", "/tmp/x", "--scene", "GamePlay", "--seed", "7",
                                    "--fps", "30", "--seconds", "2.5", "--script", "s.txt", "--dump", "--trace", "t.txt",
                                    "--memory-every", "600"},
                                   error);
    // Must be an ASSERT: the lines below dereference o, which holds nothing when the arguments
    // were refused.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->scene, "GamePlay");
    EXPECT_EQ(o->seed, 7u);
    EXPECT_FLOAT_EQ(o->fps, 30.f);
    // The duration is optional in itself, so it is dereferenced; --seconds 2.5 above is what fills
    // it.
    EXPECT_FLOAT_EQ(*o->seconds, 2.5f);
    EXPECT_TRUE(o->dump);
    EXPECT_EQ(o->trace, "t.txt");
    EXPECT_EQ(o->memoryEvery, 600);
    auto w = app::ParseCommandLine({"--size", "800x600", "--fullscreen"}, error);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->width, 800);
    EXPECT_EQ(w->height, 600);
    EXPECT_TRUE(w->fullscreen);
}

TEST(CommandLine, ABenchmarkRunsHeadlessUnlessAWindowIsAskedFor) {
    std::string error;
    // No --headless is given here, so the headless result below can only come from --benchmark.
    auto h = app::ParseCommandLine({"--benchmark", "gameplay-20"}, error);
    ASSERT_TRUE(h) << error;
    EXPECT_EQ(h->benchmark, "gameplay-20");
    EXPECT_TRUE(h->headless);
    // --windowed overrides the headless default of a benchmark, and --size then applies to that
    // window.
    auto w = app::ParseCommandLine({"--benchmark", "gameplay-20", "--windowed", "--size", "1280x720"}, error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->benchmark, "gameplay-20");
    EXPECT_FALSE(w->headless);
    EXPECT_FALSE(w->fullscreen);
    EXPECT_EQ(w->width, 1280);
    EXPECT_EQ(w->height, 720);
}

TEST(CommandLine, HelpAndVersionAreFlagsOfTheirOwn) {
    std::string error;
    for (const char* flag : {"--help", "-h"}) {
        // The help flag comes second, so it has to be recognised after another flag as well as
        // alone.
        auto o = app::ParseCommandLine({"--headless", flag}, error);
        ASSERT_TRUE(o) << error;
        EXPECT_TRUE(o->help) << flag;
    }
    auto v = app::ParseCommandLine({"--version"}, error);
    ASSERT_TRUE(v) << error;
    EXPECT_TRUE(v->version);
    EXPECT_FALSE(v->help);
    // Every flag the parser takes appears in the usage text a user reads.
    std::string usage = app::Usage();
    // This list is kept by hand: a flag added to the parser is checked against the usage text only
    // once it is added here.
    for (const char* flag : {"--data-dir", "--content", "--scene", "--seed", "--windowed", "--fullscreen", "--size",
                             "--headless", "--fps", "--seconds", "--script", "--demo", "--dump", "--trace",
                             "--memory-every", "--benchmark", "--help", "-h", "--version"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, BadArgumentsAreRefusedWithAReason) {
    struct Case { std::vector<std::string> args; const char* error; };
    // Rows sit at the edges of the accepted ranges: 0 is refused for --fps, which must be above 0,
    // whereas --seconds takes 0 and fails here on a word. A side of 20000 exceeds 16384, and "800"
    // has no second side. The last row shows that --demo does not imply --headless, as --benchmark
    // does.
    const Case cases[] = {
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed expects a whole number, got \"-3\""},
        {{"--fps", "0"}, "--fps expects a number above 0, got \"0\""},
        {{"--seconds", "soon"}, "--seconds expects a number >= 0, got \"soon\""},
        {{"--size", "800"}, "--size expects WIDTHxHEIGHT with each side from 1 to 16384, got \"800\""},
        {{"--size", "20000x600"}, "--size expects WIDTHxHEIGHT with each side from 1 to 16384, got \"20000x600\""},
        {{"--memory-every", "0"}, "--memory-every expects a whole number of frames >= 1, got \"0\""},
        {{"--memory-every", "ten"}, "--memory-every expects a whole number of frames >= 1, got \"ten\""},
        {{"--windowed", "--fullscreen"}, "--windowed and --fullscreen exclude each other"},
        {{"--demo", "--script", "s.txt"}, "--demo and --script exclude each other"},
        {{"--demo", "--benchmark", "objects"}, "--demo and --benchmark exclude each other"},
        {{"--benchmark", "objects", "--fullscreen"}, "--benchmark runs headless or --windowed"},
        {{"--trace"}, "--trace needs a value"},
        {{"--demo", "--trace", "t.txt"}, "--trace needs --headless"},
    };
    for (const auto& c : cases) {
        // A fresh string for each row, so a message left by the previous row cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(app::ParseCommandLine(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(Script, BadLinesAreRefusedBeforeTheRunWithTheirNumber) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"wait 1\nfly away\n", "script line 2: unknown command \"fly\""},
        {"wait\n", "script line 1: wait: wrong number of arguments"},
        {"# comment\n\nwait -1\n", "script line 3: wait: expected seconds >= 0, got \"-1\""},
        {"key Escape sideways\n", "script line 1: key: expected down or up"},
        {"tap 10\n", "script line 1: tap: wrong number of arguments"},
        {"drag 1 2 3 4\n", "script line 1: drag: expected X1 Y1 X2 Y2 SECONDS [touch|mouse]"},
        {"drag 1 2 x 4 1\n", "script line 1: drag: expected X1 Y1 X2 Y2 SECONDS [touch|mouse], got \"x\""},
        {"drag 1 2 3 4 -0.5\n", "script line 1: drag: expected seconds >= 0, got \"-0.5\""},
        {"drag 1 2 3 4 1 pen\n", "script line 1: drag: expected touch or mouse, not \"pen\""},
    };
    for (const auto& c : cases) {
        // Each row gets its own runner, so nothing kept from an earlier text can affect the
        // result.
        app::ScriptRunner r;
        std::string error;
        EXPECT_FALSE(r.LoadText(c.text, error));
        EXPECT_EQ(error, c.error);
    }
    // The accepted forms next to the refused ones: a comment after a command, a drag without a
    // pointer kind, and a drag of 0 seconds, the lowest duration allowed, with the mouse named.
    app::ScriptRunner ok;
    std::string error;
    EXPECT_TRUE(ok.LoadText("wait 0.5 # half a second\ndump\ntree\ncall GameManager.TaskComplete\n"
                            "drag 10 10 200 10 0.5\ndrag 0 0 5 5 0 mouse\n",
                            error))
        << error;
}

}  // namespace
