/*
 * Checks how folder paths are built and created: joining two parts, the data and content folders
 * of the current engine, the default data folder taken from the environment, and making a folder
 * with its parents. Folders are made inside temporary ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestKit.h"
#include "platform/io/File.h"
#include "platform/io/Paths.h"

using engine::Paths;

TEST(Paths, JoinPutsExactlyOneSeparatorBetweenTheParts) {
    struct Case {
        // Slashes at the joint collapse into one, but a first part that is only "/" stays the
        // root, and an empty part adds no separator.
        const char *a, *b, *joined;
    } cases[] = {
        {"data", "SavedGame.json", "data/SavedGame.json"},
        {"data/", "SavedGame.json", "data/SavedGame.json"},
        {"data", "/SavedGame.json", "data/SavedGame.json"},
        {"data//", "//SavedGame.json", "data/SavedGame.json"},
        {"/home/u/.local", "a/b", "/home/u/.local/a/b"},
        {"/", "etc", "/etc"},
        {"", "file", "file"},
        {"dir", "", "dir"},
    };
    for (const auto& c : cases) EXPECT_EQ(Paths::Join(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(Paths, DataAndContentFoldersComeFromTheCurrentEngine) {
    testkit::TestEngine t(testkit::FixturePath("io"));
    EXPECT_EQ(Paths::DataDir(), t.dataDir());
    EXPECT_EQ(Paths::ContentDir(), testkit::FixturePath("io"));
}

TEST(Paths, DefaultDataDirIsTheCreatedPreferenceFolderWithoutTrailingSlash) {
    testkit::TempDir home;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once because setenv may invalidate the pointer from getenv. Afterwards the pointer
    // only tells an unset variable from an empty one.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    // The variable is put back before the checks, so later tests see the old value whatever the
    // outcome.
    std::string dir = Paths::DefaultDataDir();
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(dir, home.File("Ironhorn"));
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST(Paths, EnsureDirectoryMakesParentsAndReportsAFileInTheWay) {
    testkit::TempDir dir;
    EXPECT_TRUE(Paths::EnsureDirectory(dir.File("a/b/c")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("a/b/c")));
    EXPECT_TRUE(Paths::EnsureDirectory(dir.File("a/b/c"))) << "an existing folder is fine";

    ASSERT_TRUE(engine::File::WriteAtomic(dir.File("plain"), "x"));
    testkit::LogCapture log;
    EXPECT_FALSE(Paths::EnsureDirectory(dir.File("plain")));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("[error] cannot create the folder \"" + dir.File("plain") + "\": ", 0), 0u)
        << log.lines()[0];
}
