/*
 * Checks that text and typed assets are found by path, with the extension optional. A typed load
 * goes through the loader registered for its type, which reads the file and throws ContentError
 * when it cannot use it; Resources::Load turns a broken file into a null result and a logged
 * error.
 */
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/io/File.h"
#include "platform/io/Resources.h"

using engine::Resources;

namespace {

// A stand-in for the sprite kind another module registers: the file's text.
struct TestIcon {
    std::string bytes;
};

void RegisterTestIconLoader() {
    // contentPath only names the asset in messages; the file itself is read from fullPath.
    engine::Assets::RegisterLoader<TestIcon>([](const std::string& contentPath, const std::string& fullPath) {
        auto text = engine::File::ReadText(fullPath);
        if (!text) throw engine::ContentError("no file \"" + contentPath + "\"");
        // A file with exactly this text plays the damaged image, which drives the load failure
        // tested below.
        if (*text == "BROKEN\n") throw engine::ContentError("\"" + contentPath + "\" is not an image");
        return std::make_shared<TestIcon>(TestIcon{*text});
    });
}

}  // namespace

TEST(Resources, TextIsFoundWithOrWithoutItsExtension) {
    testkit::TestEngine t(testkit::FixturePath("io"));
    struct Case {
        const char* path;
        std::optional<std::string> text;
    } cases[] = {
        {"Lists/games", "<list><item>one</item></list>\n"},
        {"Lists/games.xml", "<list><item>one</item></list>\n"},
        {"Notes/readme", "plain notes\n"},
        {"Data/level", "{\"a\": 1}\n"},
        {"Plain/LICENSE", "no extension\n"},
        {"Order/both", "from xml\n"},  // .xml is tried before .txt
        {"Order/both.txt", "from txt\n"},
        {"Lists/missing", std::nullopt},
        {"Lists", std::nullopt},  // a folder is no resource
    };
    for (const auto& c : cases) EXPECT_EQ(Resources::LoadText(c.path), c.text) << c.path;
}

TEST(Resources, AssetsAreLoadedThroughTheirKindsLoader) {
    testkit::TestEngine t(testkit::FixturePath("io"));
    RegisterTestIconLoader();
    testkit::LogCapture log;

    // The name already contains dots, so ".game" must not be taken for its extension: .png still
    // has to be tried and found.
    auto icon = Resources::Load<TestIcon>("Icons/com.example.game");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->bytes, "icon bytes\n");
    EXPECT_EQ(engine::Assets::PathOf(icon.get()), "Resources/Icons/com.example.game.png");
    EXPECT_EQ(Resources::Load<TestIcon>("Icons/com.example.game.png"), icon) << "one cached asset per file";

    // A missing file gives null silently, while a file that is there but fails to load gives null
    // and a logged error.
    EXPECT_EQ(Resources::Load<TestIcon>("Icons/com.example.none"), nullptr);
    EXPECT_TRUE(log.lines().empty()) << "a missing resource is not an error";

    EXPECT_EQ(Resources::Load<TestIcon>("Icons/com.example.broken"), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "[error] \"Resources/Icons/com.example.broken.png\" is not an image"});
}

TEST(Resources, AssetsPutInCodeAreFoundByTheirPath) {
    testkit::TestEngine t(testkit::FixturePath("io"));
    auto made = std::make_shared<TestIcon>(TestIcon{"generated"});
    // Put takes the full asset path, Resources folder included, while Load is asked without that
    // folder and must return the same object.
    engine::Assets::Put<TestIcon>("Resources/Icons/generated", made);
    EXPECT_EQ(Resources::Load<TestIcon>("Icons/generated"), made);
}
