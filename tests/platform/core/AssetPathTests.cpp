// Content paths from data stay inside the content folder: no scene or template can make the game
// read another file, by "..", by an absolute path or through a link that points out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestKit.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneTemplate.h"

namespace {

namespace fs = std::filesystem;

// Runs a table of paths through CheckContentPath, Exists and Load, which have to agree. An allowed
// path gives an empty reason, exists and loads; a refused one counts as missing and makes Load
// throw a ContentError with the same text. The files sit in temporary folders and are written
// before the engine is built on the content one.
TEST(AssetPaths, PathsThatLeaveTheContentFolderAreRefusedWithTheReason) {
    testkit::TempDir outside;
    testkit::TempDir content;
    fs::create_directories(content.path() + "/templates");
    std::ofstream(content.File("templates/Crate.json")) << R"({"objects": [{"id": 1, "name": "Crate"}]})";
    // A valid template, so a path that slipped through would load and be noticed instead of
    // failing on its contents.
    std::ofstream(outside.File("Secret.json")) << R"({"objects": [{"id": 1, "name": "Secret"}]})";
    // The path through this link contains no "..", so its text alone does not show that it leads
    // outside.
    fs::create_directory_symlink(outside.path(), content.path() + "/templates/out");
    testkit::TestEngine t(content.path());

    struct Case {
        std::string path;
        std::string why;  // empty: allowed
    } cases[] = {
        {"templates/Crate.json", ""},
        {"templates/./Crate.json", ""},
        {"templates/../../Secret.json", "asset path \"templates/../../Secret.json\" leaves the content folder"},
        {"../Secret.json", "asset path \"../Secret.json\" leaves the content folder"},
        {outside.File("Secret.json"),
         "asset path \"" + outside.File("Secret.json") + "\" is absolute; content paths are relative to the content folder"},
        {"templates/out/Secret.json",
         "asset path \"templates/out/Secret.json\" leads out of the content folder (through a link)"},
        {"", "asset path \"\" is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(engine::Assets::CheckContentPath(c.path), c.why);
        EXPECT_EQ(engine::Assets::Exists(c.path), c.why.empty());
        if (c.why.empty()) {
            EXPECT_NO_THROW(engine::Assets::Load<engine::SceneTemplate>(c.path));
        } else {
            try {
                engine::Assets::Load<engine::SceneTemplate>(c.path);
                // Without this, a Load that returned normally would pass the case unnoticed.
                ADD_FAILURE() << "loaded";
            } catch (const engine::ContentError& e) {
                EXPECT_EQ(std::string(e.what()), c.why);
            }
        }
    }
}

}  // namespace
