/*
 * Checks the integer settings kept in settings.json, through SettingsStore on a given folder and
 * through the static Settings on the current engine's data folder. Outside a scratch session each
 * change is written at once, so persistence is proved by opening a second store on the same
 * folder. A file with unusable content is kept under an added .bad, and the store goes on with
 * what it could read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestKit.h"
#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/io/Settings.h"
#include "platform/io/SettingsStore.h"

using engine::File;
using engine::Settings;
using engine::SettingsStore;

TEST(Settings, ValuesPersistIntoANewStoreOnTheSameFolder) {
    testkit::TempDir dir;
    {
        // The block ends the first store before the next one opens, so the values below can only
        // come from the file.
        SettingsStore store(dir.path());
        store.SetInt("LinkTrue", 1);
        store.SetInt("bazokaActivated", 0);
        store.SetInt("negative", -42);
        store.SetInt("gone", 7);
        store.DeleteKey("gone");
    }
    SettingsStore reopened(dir.path());
    EXPECT_TRUE(reopened.HasKey("LinkTrue"));
    EXPECT_EQ(reopened.GetInt("LinkTrue"), 1);
    EXPECT_TRUE(reopened.HasKey("bazokaActivated")) << "a stored 0 is still a present key";
    // A default other than the stored value shows that the 0 was read and is not a fallback.
    EXPECT_EQ(reopened.GetInt("bazokaActivated", 5), 0);
    EXPECT_EQ(reopened.GetInt("negative"), -42);
    EXPECT_FALSE(reopened.HasKey("gone"));
    EXPECT_EQ(reopened.GetInt("gone", 9), 9);
    EXPECT_EQ(reopened.GetInt("never"), 0);
}

TEST(Settings, EveryChangeIsOnDiskAtOnce) {
    testkit::TempDir dir;
    SettingsStore store(dir.path());
    const std::string path = dir.File("settings.json");
    EXPECT_FALSE(File::Exists(path)) << "reading alone writes nothing";
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(File::Exists(path));

    store.SetInt("b", 2);
    store.SetInt("a", 1);
    // The keys come out sorted by name, not in the order they were set, and the text ends with a
    // newline.
    EXPECT_EQ(File::ReadText(path), "{\n    \"a\": 1,\n    \"b\": 2\n}\n");
    store.DeleteAll();
    EXPECT_EQ(File::ReadText(path), "{}\n");
    EXPECT_FALSE(SettingsStore(dir.path()).HasKey("a"));
}

TEST(Settings, DamagedFileIsKeptAsBadAndTheStoreStartsEmpty) {
    struct Case {
        const char* text;
        // The first text is 14 characters long, so its end is reported at column 15. The second is
        // valid JSON, but an array.
        const char* reason;
    } cases[] = {
        {"{\"LinkTrue\": 1", "line 1, column 15: syntax error while parsing object - unexpected end of input; expected '}'"},
        {"[1, 2]", "it does not hold a JSON object"},
    };
    for (const auto& c : cases) {
        testkit::TempDir dir;
        const std::string path = dir.File("settings.json");
        ASSERT_TRUE(File::WriteAtomic(path, c.text));
        // Capturing starts before the store is made, so the warning is caught whenever the file is
        // first read. Comparing the whole list of lines also shows that the second lookup does not
        // warn again.
        testkit::LogCapture log;
        SettingsStore store(dir.path());
        EXPECT_FALSE(store.HasKey("LinkTrue")) << c.text;
        EXPECT_FALSE(store.HasKey("a")) << c.text;
        EXPECT_EQ(log.lines(), std::vector<std::string>{"[warning] settings file \"" + path + "\" is unusable (" +
                                                        c.reason + "); starting with no settings, the file is kept as \"" +
                                                        path + ".bad\""})
            << c.text;
        EXPECT_EQ(File::ReadText(path + ".bad"), c.text);
        EXPECT_FALSE(File::Exists(path));

        store.SetInt("LinkTrue", 1);
        EXPECT_EQ(SettingsStore(dir.path()).GetInt("LinkTrue"), 1) << "a fresh file replaces the bad one";
        EXPECT_EQ(File::ReadText(path + ".bad"), c.text);
    }
}

TEST(Settings, OneBadValueCostsOnlyItsOwnKey) {
    struct Case {
        // The values beside the good key "a" are no int: a string, a fraction, 3000000000 (above
        // the 32-bit maximum of 2147483647), a null and an array.
        const char* text;
        const char* dropped;  // the keys named in the warning
    } cases[] = {
        {"{\"a\": 7, \"LinkTrue\": \"yes\"}", "\"LinkTrue\""},
        {"{\"a\": 7, \"LinkTrue\": 1.5}", "\"LinkTrue\""},
        {"{\"LinkTrue\": 3000000000, \"a\": 7}", "\"LinkTrue\""},
        {"{\"LinkTrue\": null, \"a\": 7, \"b\": [1]}", "\"LinkTrue\", \"b\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testkit::TempDir dir;
        const std::string path = dir.File("settings.json");
        ASSERT_TRUE(File::WriteAtomic(path, c.text));
        testkit::LogCapture log;
        SettingsStore store(dir.path());
        EXPECT_EQ(store.GetInt("a"), 7) << "the good key survives";
        EXPECT_FALSE(store.HasKey("LinkTrue"));
        EXPECT_EQ(log.lines(), std::vector<std::string>{"[warning] settings file \"" + path + "\": the value of " +
                                                        c.dropped +
                                                        " is not an integer and is ignored; the other settings are "
                                                        "kept, the file as it was is kept as \"" +
                                                        path + ".bad\""});
        EXPECT_EQ(File::ReadText(path + ".bad"), c.text);
        // Unlike a file that is unusable as a whole, this one is copied to .bad and also stays in
        // place until the next change is saved.
        EXPECT_EQ(File::ReadText(path), c.text) << "reading alone rewrites nothing";

        // This save has to write the surviving key along with the new one, which the second store
        // confirms from disk.
        store.SetInt("LinkTrue", 1);
        SettingsStore again(dir.path());
        EXPECT_EQ(again.GetInt("a"), 7);
        EXPECT_EQ(again.GetInt("LinkTrue"), 1);
    }
}

TEST(Settings, StaticFrontUsesTheCurrentEnginesDataFolder) {
    // One engine at a time: the first goes before the second is made.
    {
        testkit::TestEngine first;
        Settings::SetInt("LinkTrue", 1);
        EXPECT_TRUE(Settings::HasKey("LinkTrue"));
        EXPECT_TRUE(File::Exists(first.dataDir() + "/settings.json"));
    }
    {
        testkit::TestEngine second;
        EXPECT_FALSE(Settings::HasKey("LinkTrue")) << "another data folder, another store";
        Settings::SetInt("other", 3);
        EXPECT_EQ(SettingsStore(second.dataDir()).GetInt("other"), 3);
    }
}

TEST(Settings, FailedWriteKeepsTheValueForThisRunAndReportsIt) {
    testkit::TempDir dir;
    // The store does not create its folder, so with this one missing each save fails.
    SettingsStore store(dir.File("no-such-folder"));
    testkit::LogCapture log;
    store.SetInt("LinkTrue", 1);
    EXPECT_EQ(store.GetInt("LinkTrue"), 1);
    EXPECT_FALSE(store.Save());
    // One line comes from the write inside SetInt, the other from the explicit Save.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].rfind("[error] cannot write \"" + dir.File("no-such-folder/settings.json") + "\"", 0), 0u);
}

TEST(Settings, AScratchSessionWritesNothingAndItsChangesGoWhenItEnds) {
    testkit::TempDir dir;
    SettingsStore store(dir.path());
    store.SetInt("LeftHanded", 1);
    store.SetInt("Music", 40);
    const std::string path = dir.File("settings.json");
    const auto before = File::ReadText(path);
    // Without this check two failed reads would compare equal further down, and the test would
    // pass with no file at all.
    ASSERT_TRUE(before);

    store.BeginScratch();
    EXPECT_TRUE(store.scratch());
    EXPECT_EQ(store.GetInt("LeftHanded"), 1) << "the session sees the values as they were";
    store.SetInt("LeftHanded", 0);
    store.SetInt("bazokaActivated", 1);
    store.DeleteKey("Music");
    EXPECT_EQ(store.GetInt("LeftHanded"), 0) << "and its own changes while it lasts";
    EXPECT_TRUE(store.HasKey("bazokaActivated"));
    // During a scratch session Save writes nothing and returns false, as it does for a failed
    // write.
    EXPECT_FALSE(store.Save());
    store.DeleteAll();
    EXPECT_EQ(File::ReadText(path), before) << "no change reached the file";

    store.EndScratch();
    EXPECT_FALSE(store.scratch());
    EXPECT_EQ(store.GetInt("LeftHanded"), 1);
    // Ending the session brings back even a key that was deleted in it, by DeleteKey and then by
    // DeleteAll.
    EXPECT_EQ(store.GetInt("Music"), 40);
    EXPECT_FALSE(store.HasKey("bazokaActivated"));
    EXPECT_EQ(File::ReadText(path), before);
    // Afterwards changes are saved again as usual.
    store.SetInt("Music", 70);
    EXPECT_EQ(SettingsStore(dir.path()).GetInt("Music"), 70);
}
