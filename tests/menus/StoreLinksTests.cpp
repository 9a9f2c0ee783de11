// The store links of the main menu: built from content/store.json and the application's id, with
// data percent-encoded into the query, and opened only when they are http or https addresses (the
// store's own origin must be https).
#include <fstream>

#include "MenuTestKit.h"
#include "menus/StoreLinks.h"
#include "menus/Velk_MainMenu.h"
#include "platform/app/Application.h"
#include "platform/app/UrlOpener.h"

namespace {

using namespace engine;

// One row of the table. Null and "" mean different things: a null storeJson writes no file at all,
// while "" in the last three fields means nothing is opened and nothing is logged.
struct LinkCase {
    const char* storeJson;    // content/store.json, or null for none
    const char* identifier;   // the application's package id
    const char* rateUrl;      // what Rate opens; "" for nothing
    const char* developerUrl; // what More games opens; "" for nothing
    const char* error;        // an error line expected, or ""
};

class StoreLinkTable : public ::testing::TestWithParam<LinkCase> {};

TEST_P(StoreLinkTable, RateAndMoreGamesOpenEncodedHttpsAddressesOnly) {
    const LinkCase& c = GetParam();
    testkit::TempDir content;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine starts on the directory. A null row leaves the directory without a
    // store.json.
    if (c.storeJson) std::ofstream(content.File("store.json")) << c.storeJson;
    testkit::TestEngine te(content.path());
    testkit::LogCapture log;
    // Set before Rate is pressed, because the rate address ends in this id.
    Application::SetIdentifier(c.identifier);
    auto* menu = te.scene().CreateObject("Menu")->AddComponent<Velk_MainMenu>();
    menu->ShowRateUs();
    menu->MoreFunBtn();
    // Built in the order of the two calls above, Rate first, with "" skipped. A row with both
    // addresses "" therefore expects an empty list.
    std::vector<std::string> expected;
    if (*c.rateUrl) expected.push_back(c.rateUrl);
    if (*c.developerUrl) expected.push_back(c.developerUrl);
    // Comparing the whole list also catches an address opened twice, or one opened when the row
    // expects none.
    EXPECT_EQ(te.engine().GetService<UrlOpener>().opened(), expected);
    // An error row looks for its line in the log; a row without one demands an empty log, so an
    // unexpected message fails it too.
    if (*c.error) EXPECT_TRUE(log.Contains(c.error)) << ::testing::PrintToString(log.lines());
    else EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

// In the first row the space of "Velk Games" becomes %20. In the second the origin ends in a
// slash, yet the address has just one before "store", and &, = and # become %26, %3D and %23, so
// the whole text stays one id value. The last three rows expect neither link to open: an unusable
// origin or a missing file turns off both.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreLinkTable,
    ::testing::Values(
        LinkCase{R"x({"storeOrigin": "https://play.google.com", "developerAccount": "Velk Games"})x", "com.velk.ironhorn",
                 "https://play.google.com/store/apps/details?id=com.velk.ironhorn",
                 "https://play.google.com/store/apps/developer?id=Velk%20Games", ""},
        // Values from data cannot add query members or fragments.
        LinkCase{R"x({"storeOrigin": "https://store.example/", "developerAccount": "A&B=C#top"})x", "com.x&id=evil#f",
                 "https://store.example/store/apps/details?id=com.x%26id%3Devil%23f",
                 "https://store.example/store/apps/developer?id=A%26B%3DC%23top", ""},
        LinkCase{R"x({"storeOrigin": "http://play.google.com", "developerAccount": "Velk"})x", "com.velk.ironhorn", "", "",
                 "[error] content/store.json: \"storeOrigin\" must be an https origin, not \"http://play.google.com\""},
        LinkCase{R"x({"storeOrigin": "javascript:alert(1)", "developerAccount": "Velk"})x", "com.velk.ironhorn", "", "",
                 "[error] content/store.json: \"storeOrigin\" must be an https origin, not \"javascript:alert(1)\""},
        LinkCase{nullptr, "com.velk.ironhorn", "", "", "[error] content/store.json: missing; store links are off"}));

TEST(StoreLinks, OnlyHttpAndHttpsAddressesAreHandedToTheSystem) {
    struct Case {
        const char* url;
        // Stands for two results at once: what OpenWeb returns and whether the address reaches the
        // UrlOpener.
        bool opened;
    } cases[] = {
        {"https://example.com/a", true}, {"HTTPS://example.com/b", true}, {"http://example.com/c", true},
        {"Http://example.com/d?x=1", true}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"market://details?id=x", false},   {"https://", false},             {"http://", false},
        {"example.com", false},             {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A new engine and log for each address, since the checks below compare complete lists and
        // anything left from the previous address would fail them.
        testkit::TestEngine te;
        testkit::LogCapture log;
        EXPECT_EQ(StoreLinks::OpenWeb(c.url), c.opened);
        EXPECT_EQ(te.engine().GetService<UrlOpener>().opened(),
                  c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        const std::string refused =
            std::string("[error] Refused to open \"") + c.url + "\": only http and https addresses are opened";
        // The whole log is compared, so a refusal writes exactly one line and an opened address
        // none. For the empty address the line quotes an empty pair of quotation marks.
        EXPECT_EQ(log.lines(), c.opened ? std::vector<std::string>{} : std::vector<std::string>{refused});
    }
}

TEST(StoreLinks, TheGameShipsAnHttpsStore) {
    // No temporary directory is passed here, unlike in the table, so Read works on the test
    // engine's default content.
    testkit::TestEngine te;
    StoreLinks::Config c = StoreLinks::Read();
    EXPECT_TRUE(StoreLinks::IsHttps(c.storeOrigin)) << c.storeOrigin;
    EXPECT_FALSE(c.developerAccount.empty());
}

}  // namespace
