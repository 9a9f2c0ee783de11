// The executable as a new user meets it: help and version, and clear errors for a content folder,
// data folder or display that cannot be used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>

#include "ProcessRun.h"
#include "Runner.h"
#include "TestKit.h"

namespace {

// Sets or clears environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // Stores the old value before changing it; a null `value` removes the variable. The change
    // applies to this process, and programs started afterwards inherit it.
    void Set(const char* name, const char* value) {
        Keep(name);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // Runs however the test body is left. A variable that did not exist before is removed again,
    // not left behind as an empty string.
    ~EnvGuard() {
        for (auto& [name, old] : kept_) {
            if (old) setenv(name.c_str(), old->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    // The value is copied because the pointer from getenv may stop being valid after the next
    // setenv. An empty optional means the variable was not set, which differs from set to "".
    void Keep(const char* name) {
        const char* v = std::getenv(name);
        kept_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

TEST(FirstUse, HelpPrintsTheUsageAndVersionTheVersionBothExitingZero) {
    for (const char* flag : {"--help", "-h"}) {
        auto r = RunIronhorn({flag});
        EXPECT_EQ(r.exitCode, 0) << flag;
        // Compared with the usage text linked into this test, so the whole output must match, with
        // nothing before or after it.
        EXPECT_EQ(r.out, app::Usage()) << flag;
    }
    auto v = RunIronhorn({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.out, app::VersionLine() + "\n");
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test.
    EXPECT_EQ(v.out.rfind("ironhorn ", 0), 0u) << v.out;
}

TEST(FirstUse, TheReadmeShowsTheUsageLinesTheProgramPrints) {
    std::ifstream in(testkit::RepoContentDir() + "/../README.md");
    ASSERT_TRUE(in) << "no README.md beside the content folder";
    std::vector<std::string> readme;
    // `inSection` is true under the wanted heading, `inBlock` once its first code fence has
    // opened; lines are collected only when both hold.
    bool inSection = false, inBlock = false;
    for (std::string line; std::getline(in, line);) {
        // Every second-level heading switches the section on or off. A "### " line does not match,
        // so subheadings stay inside the section.
        if (line.rfind("## ", 0) == 0) inSection = line == "## Command line";
        if (!inSection) continue;
        if (line.rfind("```", 0) == 0) {
            // The second fence closes the block and ends the reading, so later blocks in the
            // section do not count.
            if (inBlock) break;
            inBlock = true;
            continue;
        }
        if (inBlock) readme.push_back(line);
    }
    // The usage text loses its "usage:" line and its indentation to match the README. Its lines
    // must not be blank: for a blank one the search finds nothing and substr throws.
    std::vector<std::string> usage;
    std::istringstream lines(app::Usage());
    for (std::string line; std::getline(lines, line);)
        if (line != "usage:") usage.push_back(line.substr(line.find_first_not_of(' ')));
    // Compares whole lists, so a missing, extra or reordered line fails as well as a changed one.
    EXPECT_EQ(readme, usage);
}

TEST(FirstUse, AnUnknownFlagNamesItselfAndAnUnknownSceneListsTheScenes) {
    // One letter short of a real flag, so prefixes are not accepted either.
    auto flag = RunIronhorn({"--headles"});
    EXPECT_EQ(flag.exitCode, 2);
    EXPECT_NE(flag.err.find("ironhorn: unknown argument \"--headles\"\n"), std::string::npos) << flag.err;

    testkit::TempDir data;
    // Differs from the real "GamePlay" only in the case of one letter, so scene names are
    // case-sensitive and the list shows the right spelling.
    auto scene = RunIronhorn({"--headless", "--data-dir", data.path(), "--scene", "Gameplay", "--seconds", "0.1"});
    EXPECT_EQ(scene.exitCode, 1);
    EXPECT_NE(scene.err.find("[error] Scene \"Gameplay\" is not in the build list (scenes: Consent, SplashScreen, "
                             "MainMenu, LevelSelection, PlayerSelection, GamePlay)"),
              std::string::npos)
        << scene.err;
}

TEST(FirstUse, AContentFolderThatIsNotOneIsNamedByItsWholePath) {
    testkit::TempDir data;
    const std::string missing = data.path() + "/no/such/content";
    auto r = RunIronhorn({"--headless", "--data-dir", data.path(), "--content", missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("ironhorn: --content " + missing + ": no such folder\n"), std::string::npos) << r.err;

    // This folder exists but holds no game content, which has to give a different message from a
    // missing one.
    auto empty = RunIronhorn({"--headless", "--data-dir", data.path(), "--content", data.path()});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("ironhorn: --content " + data.path() +
                             ": no scenes/build.json in it (is it the game's content folder?)\n"),
              std::string::npos)
        << empty.err;
}

TEST(FirstUse, ADataFolderThatCannotTakeTheSaveIsAnErrorBeforeAnyGameStarts) {
    testkit::TempDir data;
    const std::string file = data.File("a-file");
    std::ofstream(file) << "not a folder";
    auto r = RunIronhorn({"--headless", "--data-dir", file, "--seconds", "0.5"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("ironhorn: --data-dir " + file + ": is a file, not a folder\n"), std::string::npos) << r.err;
    // The refusal has to come before the splash scene creates a save.
    EXPECT_EQ(r.err.find("New Game Creation Successful"), std::string::npos) << r.err;

    // Below a file no folder can be made either.
    auto below = RunIronhorn({"--headless", "--data-dir", file + "/data", "--seconds", "0.5"});
    EXPECT_EQ(below.exitCode, 1);
    EXPECT_NE(below.err.find("ironhorn: --data-dir " + file + "/data: cannot create the folder\n"), std::string::npos)
        << below.err;
}

TEST(FirstUse, AWindowWithoutADisplayIsRefusedAtOnce) {
    EnvGuard env;
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    // Cleared too, because a driver chosen here could open a window without any display.
    env.Set("SDL_VIDEODRIVER", nullptr);
    testkit::TempDir data;
    auto r = RunIronhorn({"--data-dir", data.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("ironhorn: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                         "run it from a desktop session, or use --headless\n"),
              std::string::npos)
        << r.err;
}

TEST(FirstUse, ABenchmarkWithoutADataFolderLeavesTheDefaultOneAlone) {
    EnvGuard env;
    testkit::TempDir home;
    // SDL's preference folder lives under XDG_DATA_HOME: point it at an empty folder we can watch.
    env.Set("XDG_DATA_HOME", home.path().c_str());
    // Without XDG_DATA_HOME the usual place is below HOME, so both lead to the watched folder.
    env.Set("HOME", home.path().c_str());
    auto r = RunIronhorn({"--benchmark", "objects", "--seconds", "0.2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(home.path())) << "the benchmark wrote into the player's data folder";
}

}  // namespace
