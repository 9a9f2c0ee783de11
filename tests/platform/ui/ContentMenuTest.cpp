// A menu authored in content: buttons bound to component methods, a drop-down, the dump view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MenuFixture.h"
#include "platform/ui/Dropdown.h"

using namespace uitest;

namespace {

// Loads a menu scene from content files and works it through the click command and injected taps,
// checking that bindings written in the content reach component methods. SetUp loads the scene,
// finds the ClickCounter that the bound controls call, and steps once so that the first frame has
// run before a test acts. Tests then queue input, step, and read total (raised by buttons) or
// chosen (set by the drop-down). The two error tests stand apart from the fixture: they write
// small broken scenes to a temporary folder and check the exception text.
class ContentMenu : public ::testing::Test {
protected:
    void SetUp() override {
        LoadMenu(ui);
        counter = GameObject::Find("Counter")->GetComponent<ClickCounter>();
        ui.te.Step();
    }
    // Declared before ui, so it is constructed first and destroyed last, and its lifetime spans
    // that of the scene.
    testkit::LogCapture log;
    UiScene ui{MenuContent()};
    // Found in the loaded scene, not owned by the fixture.
    ClickCounter* counter = nullptr;
};

}  // namespace

// One click must give 2, not 1: the amount comes from the argument stored with the binding, so a
// call that lost its argument would show.
TEST_F(ContentMenu, AnAuthoredButtonCallsItsBoundMethodWithItsArgument) {
    ASSERT_TRUE(ui.Run("click", {"Canvas/Accept"}).ok);
    ui.te.Step();
    EXPECT_EQ(counter->total, 2);
    CommandResult locked = ui.Run("click", {"Canvas/Locked"});
    EXPECT_EQ(locked.error, "click: \"Canvas/Locked\" is not interactable");
    ui.events().InjectTap(ui.CentreOf(GameObject::Find("Locked")));  // and a finger cannot either
    ui.te.Step();
    EXPECT_EQ(counter->total, 2);
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(ContentMenu, TapOnTheLabelOfAButtonReachesTheButton) {
    // The label does not take taps itself (raycastTarget false) and the one of "Locked" does:
    // both end at their button.
    ui.events().InjectTap(ui.CentreOf(GameObject::Find("Accept")) + Vector2(150, 0));
    ui.te.Step();
    EXPECT_EQ(counter->total, 2);
}

// Runs three rounds on one drop-down: dismissed without a choice, a new option picked, and the
// same option picked again.
TEST_F(ContentMenu, TheDropDownOpensPicksAndTellsItsListener) {
    auto* d = GameObject::Find("Attack")->GetComponent<Dropdown>();
    EXPECT_EQ(GameObject::Find("Caption")->GetComponent<Text>()->text, "Melee");
    ASSERT_TRUE(ui.Run("click", {"Canvas/Attack"}).ok);
    ui.te.Step();
    ASSERT_TRUE(d->expanded());
    // Tap elsewhere: closes without a change; the tap does not reach what lies there.
    ui.events().InjectTap(ui.CentreOf(GameObject::Find("Accept")));
    ui.te.Step();
    EXPECT_FALSE(d->expanded());
    // A tap that fell through to Accept would have made this 2.
    EXPECT_EQ(counter->total, 0);
    // -1 is no valid index, so it shows that the listener has not been called.
    EXPECT_EQ(counter->chosen, -1);

    ASSERT_TRUE(ui.Run("click", {"Canvas/Attack"}).ok);
    ui.te.Step();
    // Option indices start at 0, so this is the third and last entry. The list was opened and
    // stepped first, so it is there to take the tap.
    ui.events().InjectTap(d->OptionRect(2).center());
    ui.te.Step();
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value, 2);
    EXPECT_EQ(counter->chosen, 2) << "the listener gets the chosen index";
    EXPECT_EQ(GameObject::Find("Caption")->GetComponent<Text>()->text, "Shoot");

    // Put back to -1, since a wrong second call with index 2 would otherwise leave the value
    // unchanged and go unnoticed.
    counter->chosen = -1;
    ui.Run("click", {"Canvas/Attack"});
    ui.te.Step();
    ui.events().InjectTap(d->OptionRect(2).center());  // the same option again
    ui.te.Step();
    EXPECT_EQ(counter->chosen, -1) << "no change, no call";
}

TEST_F(ContentMenu, DumpShowsTextImageAndButtonState) {
    nlohmann::ordered_json accept, fill, title;
    ScriptHooks::Describe(*GameObject::Find("Accept"), accept);
    ScriptHooks::Describe(*GameObject::Find("HealthFill"), fill);
    ScriptHooks::Describe(*GameObject::Find("Title"), title);
    // Compared as text, so the order of the keys counts too; ordered_json keeps them in the order
    // they were added.
    EXPECT_EQ(accept["button"].dump(), R"({"interactable":true,"onClick":["ClickCounter.Add"]})");
    EXPECT_EQ(fill["image"]["fillAmount"], 0.5);
    EXPECT_EQ(fill["image"]["imageType"], "Filled");
    EXPECT_EQ(fill["image"]["enabled"], true);
    EXPECT_EQ(title["text"], "IRONHORN\nScore: <color=#ffd600>1250</color>");
    nlohmann::ordered_json attack;
    ScriptHooks::Describe(*GameObject::Find("Attack"), attack);
    EXPECT_EQ(attack["image"]["sprite"], "sprites/Checker.png");
    EXPECT_EQ(attack["dropdown"]["options"].size(), 3u);
}

TEST(ContentMenuErrors, AnUnknownSpriteIsAContentError) {
    testkit::TempDir content;
    std::filesystem::create_directories(content.File("scenes"));
    // In nlohmann's brace lists, a list made up of pairs that start with a string becomes an
    // object and other lists become arrays. The extra braces make objects and components arrays of
    // one element.
    nlohmann::json j = {{"objects", {{{"id", 1}, {"name", "Bad"},
                                      {"components", {{{"type", "Image"}, {"sprite", "sprites/Missing.png"}}}}}}}};
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the scene is loaded.
    std::ofstream(content.File("scenes/BadSprite.json")) << j.dump();
    UiScene ui{content.path()};
    try {
        ContentLoader::LoadScene(ui.te.scene(), "scenes/BadSprite.json");
        // Reached only if nothing was thrown. An exception of another type passes the catch below
        // and fails the test as well.
        ADD_FAILURE() << "loaded a scene whose sprite does not exist";
    } catch (const ContentError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("object \"Bad\" (id 1), component Image, field \"sprite\""), std::string::npos) << what;
    }
}

TEST(ContentMenuErrors, ACorruptPictureIsAContentErrorNamingTheField) {
    testkit::TempDir content;
    std::filesystem::create_directories(content.File("scenes"));
    std::filesystem::create_directories(content.File("sprites"));
    // The file exists, so the lookup succeeds and the failure has to come from decoding it, unlike
    // the missing sprite above.
    std::ofstream(content.File("sprites/Broken.png")) << "not a picture at all";
    nlohmann::json j = {{"objects", {{{"id", 4}, {"name", "Icon"},
                                      {"components", {{{"type", "Image"}, {"sprite", "sprites/Broken.png"}}}}}}}};
    std::ofstream(content.File("scenes/Broken.json")) << j.dump();
    UiScene ui{content.path()};
    try {
        ContentLoader::LoadScene(ui.te.scene(), "scenes/Broken.json");
        ADD_FAILURE() << "loaded a scene whose sprite is not a picture";
    } catch (const ContentError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("object \"Icon\" (id 4), component Image, field \"sprite\""), std::string::npos) << what;
        EXPECT_NE(what.find("cannot read image"), std::string::npos) << what;
    }
}
