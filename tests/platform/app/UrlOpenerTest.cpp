/*
 * Sends addresses through Application::OpenURL to the engine's UrlOpener service and reads the
 * outcome from its opened() list and from the captured log. The default service of a headless run
 * just records. SdlUrlOpener, put in its place, also checks the address and the opener program and
 * logs a warning for each refusal.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestKit.h"
#include "platform/app/Application.h"
#include "platform/app/SdlUrlOpener.h"
#include "platform/app/UrlOpener.h"

using engine::Application;
using engine::UrlOpener;

TEST(UrlOpener, HeadlessRunRecordsEveryAddressInOrder) {
    testkit::TestEngine t;
    testkit::LogCapture log;
    Application::OpenURL("https://play.google.com/store/apps/details?id=com.velk.ironhorn");
    Application::OpenURL("https://example.com/privacy");
    // The same address twice must give two entries; the record is a list of calls, not a set.
    Application::OpenURL("https://example.com/privacy");
    EXPECT_EQ(t.engine().GetService<UrlOpener>().opened(),
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.velk.ironhorn",
                                        "https://example.com/privacy", "https://example.com/privacy"}));
    EXPECT_TRUE(log.lines().empty()) << "nothing is opened or reported in a headless run";
}

TEST(UrlOpener, SystemBackendRefusesWhatItCannotOpenSafely) {
    testkit::TestEngine t;
    // Has to come before the first OpenURL, or the recording backend would take the calls.
    // Ownership of the new service passes to the engine.
    t.engine().SetService<UrlOpener>(std::make_unique<engine::SdlUrlOpener>());
    testkit::LogCapture log;

    // Addresses without a scheme could be taken for a file or an option of the opener program.
    Application::OpenURL("--help");
    Application::OpenURL("/etc/passwd");
    Application::OpenURL("");
    // Other schemes would start other programs (a file viewer, a mail client).
    Application::OpenURL("file:///etc/passwd");
    Application::OpenURL("javascript:alert(1)");

    // With no xdg-open to start, SDL would still report success; the backend says so instead.
    testkit::TempDir emptyPath;
    // Copied into a string because the pointer from getenv may not survive the setenv that
    // follows; getenv gives null when PATH is unset.
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", emptyPath.path().c_str(), 1);
    // This address passes both checks, so it gets as far as the search for xdg-open, which fails
    // in an empty directory.
    Application::OpenURL("https://example.com/a");
    ::setenv("PATH", savedPath.c_str(), 1);

    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[warning] cannot open \"--help\": not an absolute address",
                               "[warning] cannot open \"/etc/passwd\": not an absolute address",
                               "[warning] cannot open \"\": not an absolute address",
                               "[warning] cannot open \"file:///etc/passwd\": only http and https addresses are opened",
                               "[warning] cannot open \"javascript:alert(1)\": only http and https addresses are opened",
                               "[warning] cannot open \"https://example.com/a\": xdg-open is not installed",
                           }));
    EXPECT_EQ(t.engine().GetService<UrlOpener>().opened().size(), 6u) << "the system backend records too";
}
