// The real executable on fixture content and on the game's own content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"

namespace {

// Starts the program as a separate process and judges it by its exit code, its output and the
// files it leaves in the data folder. Each test has a temporary data folder of its own, so no save
// or settings pass between tests; where one folder serves several runs, the later runs check what
// the earlier ones stored. Runs given this fixture path use the small test content, the others the
// default content. Exit code 1 stands for a scene or content that cannot start, 2 for a bad
// argument or script.
std::string Fixture() { return testkit::FixturePath("app/content"); }

TEST(EndToEnd, AStartSceneWithBadContentExitsWithOneAndNamesTheField) {
    testkit::TempDir data;
    auto r = RunIronhorn({"--headless", "--content", Fixture(), "--data-dir", data.path(), "--scene", "Bad",
                          "--seconds", "1"});
    EXPECT_EQ(r.exitCode, 1);
    // The text is matched through its line end, so file, object, id, component, field and reason
    // must all be there in this order.
    EXPECT_NE(r.err.find("[error] content/scenes/Bad.json: object \"Splash\" (id 7), component Velk_SplashScreen, "
                         "field \"NextScene\": no member \"Nowhere\"\n"),
              std::string::npos)
        << r.err;
}

TEST(EndToEnd, AnUnknownSceneOrBadArgumentsOrABadScriptLine) {
    testkit::TempDir data;
    auto unknown = RunIronhorn({"--headless", "--content", Fixture(), "--data-dir", data.path(), "--scene", "Nope"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("[error] Scene \"Nope\" is not in the build list"), std::string::npos);

    auto badArg = RunIronhorn({"--headless", "--frames", "3"});
    EXPECT_EQ(badArg.exitCode, 2);
    EXPECT_NE(badArg.err.find("ironhorn: unknown argument \"--frames\""), std::string::npos);

    std::string script = data.File("bad.txt");
    // The first line is valid, which shows that the reported number counts from 1 and names the
    // faulty line. The unnamed stream closes at the semicolon, so the file is complete before the
    // program reads it.
    std::ofstream(script) << "wait 0.1\njump now\n";
    auto badScript = RunIronhorn({"--headless", "--content", Fixture(), "--data-dir", data.path(), "--script", script});
    EXPECT_EQ(badScript.exitCode, 2);
    EXPECT_NE(badScript.err.find("[error] script line 2: unknown command \"jump\""), std::string::npos) << badScript.err;
}

TEST(EndToEnd, AFailingScriptCommandReportsItsLineAndExitsWithTwo) {
    testkit::TempDir data;
    std::string script = data.File("s.txt");
    // This line is well formed; it fails because the scene has no object of that name.
    std::ofstream(script) << "call Missing Velk_SplashScreen.InitializeGame\nwait 0.1\n";
    auto r = RunIronhorn({"--headless", "--content", Fixture(), "--data-dir", data.path(), "--scene", "Start",
                          "--script", script});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("[error] script line 1: call: no object \"Missing\""), std::string::npos) << r.err;
}

TEST(EndToEnd, TheSplashSceneCreatesThenLoadsTheSaveFile) {
    testkit::TempDir data;
    const std::string save = data.path() + "/SavedGame.json";
    auto first = RunIronhorn({"--headless", "--data-dir", data.path(), "--scene", "SplashScreen", "--seconds", "1"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.err.find("[info] New Game Creation Successful --> " + save + "\n"), std::string::npos) << first.err;
    // The later steps parse this file, so there is no point in going on without it.
    ASSERT_TRUE(std::filesystem::exists(save));

    // The same data folder again: this run must find the save and load it instead of creating one.
    auto second = RunIronhorn({"--headless", "--data-dir", data.path(), "--scene", "SplashScreen", "--seconds", "1"});
    EXPECT_NE(second.err.find("[info] Game Load Successful --> " + save + "\n"), std::string::npos);
    EXPECT_EQ(second.err.find("[warning]"), std::string::npos) << second.err;

    // An edited coin count resets the progress and rewrites the file.
    auto j = nlohmann::ordered_json::parse(std::ifstream(save));
    // Only this value changes and the rest of the file stays as saved, so the program has to
    // notice that the contents no longer agree.
    j["Coins"] = 5000;
    std::ofstream(save) << j.dump(4);
    auto third = RunIronhorn({"--headless", "--data-dir", data.path(), "--scene", "SplashScreen", "--seconds", "1"});
    EXPECT_NE(third.err.find("[warning] Save file modification detected, Resetting your progress !\n"),
              std::string::npos);
    // Read back from disk, which proves the reset reached the file and not just the running game.
    EXPECT_EQ(nlohmann::ordered_json::parse(std::ifstream(save))["Coins"], 0);

    // A file re-indented and reordered by hand still verifies.
    auto k = nlohmann::ordered_json::parse(std::ifstream(save));
    nlohmann::ordered_json reordered;
    // Walks the top-level keys backwards, so A, B, C is stored as C, B, A. The ordered type
    // matters: the plain one would sort the keys and undo the change. Nested values are copied as
    // they are.
    for (auto it = k.rbegin(); it != k.rend(); ++it) reordered[it.key()] = it.value();
    // Indented by 1 instead of 4, so the text differs throughout while the values stay equal.
    std::ofstream(save) << reordered.dump(1);
    auto fourth = RunIronhorn({"--headless", "--data-dir", data.path(), "--scene", "SplashScreen", "--seconds", "1"});
    EXPECT_EQ(fourth.err.find("[warning]"), std::string::npos) << fourth.err;
}

TEST(EndToEnd, TheSplashPassesToTheMainMenuAfterItsTime) {
    testkit::TempDir data;
    std::string script = data.File("s.txt");
    // The dumps fall at 1 s and at 1 + 1.5 = 2.5 s of script time, so the scene change has to
    // happen between them.
    std::ofstream(script) << "wait 1\ndump\nwait 1.5\ndump\n";
    auto r = RunIronhorn({"--headless", "--data-dir", data.path(), "--scene", "SplashScreen", "--script", script});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A dump is one line of output, so the first line read belongs to the first dump and the
    // second to the other.
    std::istringstream lines(r.out);
    std::string a, b;
    std::getline(lines, a);
    std::getline(lines, b);
    EXPECT_EQ(nlohmann::json::parse(a)["scene"], "SplashScreen");
    EXPECT_EQ(nlohmann::json::parse(b)["scene"], "MainMenu");
    EXPECT_EQ(nlohmann::json::parse(b)["GameManager"]["Initialized"], true);
}

}  // namespace

namespace {

TEST(EndToEnd, TheConsentSceneAsksOnceThenPassesStraightToTheSplash) {
    testkit::TempDir data;
    std::string script = data.File("first.txt");
    // Three dumps give three output lines: the panel before any click, the scene after the privacy
    // page, and the scene after accepting. The waits give each click time to act before the next
    // look.
    std::ofstream(script) << "wait 0.2\ndump Canvas/ConsentPanel\nclick Canvas/ConsentPanel/PrivacyPolicy\nwait 0.2\n"
                             "dump\nclick Canvas/ConsentPanel/Accept\nwait 0.2\ndump\n";
    // No scene is named here, so the run begins with the default start scene, which is the one
    // under test.
    auto r = RunIronhorn({"--headless", "--data-dir", data.path(), "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string panel, afterPrivacy, afterAccept;
    std::getline(lines, panel);
    std::getline(lines, afterPrivacy);
    std::getline(lines, afterAccept);
    EXPECT_EQ(nlohmann::json::parse(panel)["active"], true) << "the panel shows on a fresh installation";
    EXPECT_EQ(nlohmann::json::parse(afterPrivacy)["scene"], "Consent") << "the privacy page keeps the scene";
    EXPECT_EQ(nlohmann::json::parse(afterAccept)["scene"], "SplashScreen");
    auto settings = nlohmann::json::parse(std::ifstream(data.path() + "/settings.json"));
    EXPECT_EQ(settings["LinkTrue"], 1);

    std::string again = data.File("again.txt");
    std::ofstream(again) << "wait 0.1\ndump\n";
    // The data folder is kept from the first run, so the stored answer is what lets this one go
    // past the question.
    auto second = RunIronhorn({"--headless", "--data-dir", data.path(), "--script", again});
    // The whole output can be parsed at once because this script dumps just once.
    EXPECT_EQ(nlohmann::json::parse(second.out)["scene"], "SplashScreen") << "no question the second time";
}

TEST(EndToEnd, ThePrivacyButtonAloneStoresNoConsent) {
    testkit::TempDir data;
    std::string script = data.File("s.txt");
    std::ofstream(script) << "wait 0.2\nclick Canvas/ConsentPanel/PrivacyPolicy\nwait 0.2\n";
    auto r = RunIronhorn({"--headless", "--data-dir", data.path(), "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // No settings file and a file without the key both pass. The existence test comes first
    // because parsing a missing file would throw.
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/settings.json") &&
                 nlohmann::json::parse(std::ifstream(data.path() + "/settings.json")).contains("LinkTrue"));
}

}  // namespace
