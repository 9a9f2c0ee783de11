// Helpers shared by every test program: an engine with a fixed seed and frame time, a captured log,
// and a temporary data directory removed after the test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace testkit {

// Collects every log line ("[warning] TEXT" form) while it lives; silences standard error.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool Contains(const std::string& line) const;  // an exact whole line
    int Count(const std::string& line) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    int handle_;
};

// A fresh empty folder under the system temp dir, deleted with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// An engine for one test: headless, seed 1, content from the repository's content/ (or a fixture
// folder), data in a temporary folder, and an empty active scene named "Test".
class TestEngine {
public:
    explicit TestEngine(std::string contentDir = {});
    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return *engine_->scenes().activeScene(); }
    const std::string& dataDir() const { return data_.path(); }
    // Runs n frames of `dt` seconds (default 1/60).
    void Step(int frames = 1, float dt = 1.f / 60.f);
    // Runs frames of `dt` until `seconds` have passed.
    void RunFor(float seconds, float dt = 1.f / 60.f);

private:
    TempDir data_;
    std::unique_ptr<engine::Engine> engine_;
};

std::string RepoContentDir();
std::string FixturePath(const std::string& name);  // tests/fixtures/<name>

}  // namespace testkit
