/*
 * Runs engine::File against the real file system, with a fresh temporary folder for each test. The
 * write tests mostly put a known file in place, make a second write succeed or fail, and then look
 * at the result, the log and the old content. Listing shows whether a temporary file stayed
 * behind. Log messages are compared with their full paths, so their wording is fixed here too.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "TestKit.h"
#include "platform/io/File.h"

using engine::File;

namespace {

// Directory iteration has no defined order, so the names are sorted before they are compared.
// Names with a leading dot are listed too, so a leftover temporary file shows up whatever it is
// called.
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(File, WriteAtomicCreatesAndReplacesWithoutLeavingTemporaryFiles) {
    testkit::TempDir dir;
    const std::string path = dir.File("save.json");
    ASSERT_TRUE(File::WriteAtomic(path, "first"));
    EXPECT_EQ(File::ReadText(path), "first");
    ASSERT_TRUE(File::WriteAtomic(path, "second, longer than the first"));
    EXPECT_EQ(File::ReadText(path), "second, longer than the first");
    // An empty text is a valid write: the file stays, with zero bytes, and reads back as an empty
    // string, not nullopt.
    ASSERT_TRUE(File::WriteAtomic(path, ""));
    EXPECT_EQ(File::ReadText(path), "");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(File, WriteAtomicKeepsBytesExactly) {
    testkit::TempDir dir;
    // The length 6 is given because construction from the bare literal would stop at the zero byte
    // after the a. The bytes are a, 0, b, CR, LF and 0xff, so a newline conversion or a cut at
    // zero would show.
    const std::string bytes("a\0b\r\n\xff", 6);
    ASSERT_TRUE(File::WriteAtomic(dir.File("bin"), bytes));
    EXPECT_EQ(File::ReadText(dir.File("bin")), bytes);
}

TEST(File, ReplacedFileKeepsItsPermissions) {
    testkit::TempDir dir;
    const std::string path = dir.File("settings.json");
    ASSERT_TRUE(File::WriteAtomic(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(File::WriteAtomic(path, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries, so that only the permission
    // bits are compared.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(File, WriteIntoMissingFolderFailsWithTheReason) {
    testkit::TempDir dir;
    testkit::LogCapture log;
    const std::string path = dir.File("missing/save.json");
    EXPECT_FALSE(File::WriteAtomic(path, "text"));
    EXPECT_TRUE(log.Contains("[error] cannot write \"" + path + "\": cannot create a temporary file in \"" +
                             dir.File("missing") + "\": No such file or directory"))
        << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_TRUE(Listing(dir.path()).empty());
}

TEST(File, FailedRenameRemovesTheTemporaryFile) {
    testkit::TempDir dir;
    testkit::LogCapture log;
    // A non-empty folder in the target's place: the rename cannot replace it.
    std::filesystem::create_directory(dir.File("target"));
    ASSERT_TRUE(File::WriteAtomic(dir.File("target/inside"), "kept"));
    EXPECT_FALSE(File::WriteAtomic(dir.File("target"), "text"));
    ASSERT_EQ(log.lines().size(), 1u);
    // With start position 0, rfind can match only at the very beginning, so a result of 0 means
    // the line starts with this text. The reason that follows is left unchecked.
    EXPECT_EQ(log.lines()[0].rfind("[error] cannot write \"" + dir.File("target") + "\": cannot replace the file: ", 0),
              0u)
        << log.lines()[0];
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"target"});
    EXPECT_EQ(File::ReadText(dir.File("target/inside")), "kept");
}

TEST(File, WriteThatRunsOutOfSpaceLeavesTheOldFileIntact) {
    testkit::TempDir dir;
    const std::string path = dir.File("save.json");
    ASSERT_TRUE(File::WriteAtomic(path, "old progress"));

    // A file-size limit makes write() fail part-way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, whose default action ends the process. When it is
    // ignored, write() fails with EFBIG instead, which is the "File too large" expected below.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, so it can be raised again without privileges. The 12 old bytes
    // fit into 64, the 1000 new ones do not.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool ok;
    {
        testkit::LogCapture log;
        // The result is stored and checked later: the limit holds for the whole process,
        // redirected test output included, so it has to be lifted before a failing check prints.
        ok = File::WriteAtomic(path, std::string(1000, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(log.Contains("[error] cannot write \"" + path + "\": write failed: File too large"));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(File::ReadText(path), "old progress");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(File, WriteIntoReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
    testkit::TempDir dir;
    const std::string path = dir.File("save.json");
    ASSERT_TRUE(File::WriteAtomic(path, "old"));
    // 0500 takes away writing but leaves reading and searching: no new entry can be made in the
    // folder, yet save.json can still be read.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    testkit::LogCapture log;
    EXPECT_FALSE(File::WriteAtomic(path, "new"));
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_TRUE(log.Contains("[error] cannot write \"" + path + "\": cannot create a temporary file in \"" +
                             dir.path() + "\": Permission denied"));
    EXPECT_EQ(File::ReadText(path), "old");
}

TEST(File, ExistsReadDeleteAndCopy) {
    testkit::TempDir dir;
    const std::string a = dir.File("a.txt"), b = dir.File("b.txt");
    EXPECT_FALSE(File::Exists(a));
    EXPECT_EQ(File::ReadText(a), std::nullopt);
    EXPECT_FALSE(File::Exists(dir.path())) << "a folder is not a file";
    EXPECT_EQ(File::ReadText(dir.path()), std::nullopt);

    ASSERT_TRUE(File::WriteAtomic(a, "content"));
    EXPECT_TRUE(File::Exists(a));
    ASSERT_TRUE(File::Copy(a, b));
    EXPECT_EQ(File::ReadText(b), "content");

    EXPECT_TRUE(File::Delete(a));
    EXPECT_FALSE(File::Exists(a));
    EXPECT_FALSE(File::Delete(a)) << "nothing left to delete";
    EXPECT_FALSE(File::Delete(dir.path())) << "Delete removes files, not folders";
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

TEST(File, CopyFromMissingSourceFailsAndLeavesTheTarget) {
    testkit::TempDir dir;
    ASSERT_TRUE(File::WriteAtomic(dir.File("b"), "target"));
    testkit::LogCapture log;
    EXPECT_FALSE(File::Copy(dir.File("a"), dir.File("b")));
    EXPECT_TRUE(log.Contains("[error] cannot copy \"" + dir.File("a") + "\" to \"" + dir.File("b") +
                             "\": the source cannot be read"));
    EXPECT_EQ(File::ReadText(dir.File("b")), "target");
}
