// A glTF model whose accessors point at what is not there (a missing view or buffer, offsets and
// counts past the end or big enough to wrap around) is refused with a content error, never read.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "TestKit.h"
#include "platform/core/Assets.h"
#include "platform/render/Model.h"

namespace {

using nlohmann::json;

TEST(ModelLoad, AccessorsOutsideTheirBuffersAreRefused) {
    const json crate = json::parse(std::ifstream(testkit::FixturePath("render/models/Crate.gltf")));
    struct Case {
        const char* what;
        std::function<void(json&)> damage;  // applied to the positions' accessor and its view
    } cases[] = {
        {"no buffers at all", [](json& g) { g.erase("buffers"); }},
        {"a view of buffer 7", [](json& g) { g["bufferViews"][0]["buffer"] = 7; }},
        {"accessor of view 99", [](json& g) { g["accessors"][0]["bufferView"] = 99; }},
        {"a view offset past the end", [](json& g) { g["bufferViews"][0]["byteOffset"] = 1u << 30; }},
        {"an accessor offset that wraps around",
         [](json& g) { g["accessors"][0]["byteOffset"] = 18446744073709551000ull; }},
        {"more elements than the buffer holds", [](json& g) { g["accessors"][0]["count"] = 1000000; }},
        {"a count that wraps around", [](json& g) { g["accessors"][0]["count"] = 18446744073709551000ull; }},
    };
    testkit::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json g = crate;
        c.damage(g);
        const std::string path = dir.File("Broken.gltf");
        std::ofstream(path) << g.dump();
        EXPECT_THROW(engine::Model::Load(path), engine::ContentError);
    }
    // The file as it was loads.
    EXPECT_NO_THROW(engine::Model::Load(testkit::FixturePath("render/models/Crate.gltf")));
}

}  // namespace
