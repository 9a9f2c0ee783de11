/*
 * Gives fuzz targets one headless engine per process, working in temporary content and data
 * folders. The first call to Engine, ContentDir or DataDir builds it and later calls share it, so
 * what one input leaves behind is there for the next. Raw input becomes a file through WriteFile
 * or a string through Text.
 */
#include "FuzzKit.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "RegisterTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fuzzkit {
namespace {

// mkdtemp replaces the X's in place, so it needs a writable buffer. The result is empty if it
// fails.
std::string MakeTempDir(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

struct Kit {
    std::string content = MakeTempDir("ironhorn-fuzz-content");
    std::string data = MakeTempDir("ironhorn-fuzz-data");
    std::unique_ptr<engine::Engine> engine;
    Kit() {
        namespace fs = std::filesystem;
        const fs::path real = fs::path(IRONHORN_SOURCE_DIR) / "content";
        std::error_code ec;
        fs::create_directories(fs::path(content) / "scenes", ec);
        fs::create_directories(fs::path(content) / "templates", ec);
        fs::copy(real / "physics.json", fs::path(content) / "physics.json", ec);
        fs::copy(real / "input", fs::path(content) / "input", fs::copy_options::recursive, ec);
        engine::Log::SetStderr(false);  // bad inputs log errors by design
        engine::EngineConfig cfg;
        cfg.contentDir = content;
        cfg.dataDir = data;
        cfg.headless = true;
        engine = std::make_unique<engine::Engine>(cfg);
        app::RegisterAllTypes();
    }
    // The engine goes first because it was set up on both folders. The error_code overloads keep
    // remove_all from throwing out of a destructor.
    ~Kit() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(content, ec);
        std::filesystem::remove_all(data, ec);
    }
};

Kit& TheKit() {
    static Kit kit;
    return kit;
}

}  // namespace

engine::Engine& Engine() { return *TheKit().engine; }
std::string ContentDir() { return TheKit().content; }
std::string DataDir() { return TheKit().data; }

std::string WriteFile(const std::string& fullPath, const uint8_t* data, size_t size) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(fullPath, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                      std::streamsize(size));
    return fullPath;
}

// The explicit size keeps zero bytes inside the input.
std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzzkit
