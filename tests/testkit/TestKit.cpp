#include "TestKit.h"

#include <atomic>
#include <filesystem>
#include <random>

#include "platform/core/ContentLoader.h"
#include "platform/core/Time.h"

namespace testkit {

LogCapture::LogCapture() {
    engine::Log::SetStderr(false);
    handle_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
        lines_.push_back(std::string(engine::Log::Prefix(level)) + std::string(text));
    });
}
LogCapture::~LogCapture() {
    engine::Log::RemoveSink(handle_);
    engine::Log::SetStderr(true);
}
bool LogCapture::Contains(const std::string& line) const { return Count(line) > 0; }
int LogCapture::Count(const std::string& line) const {
    int n = 0;
    for (auto& l : lines_) n += l == line;
    return n;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path() /
                ("ironhorn-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(base);
    path_ = base.string();
}
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string RepoContentDir() { return std::string(IRONHORN_SOURCE_DIR) + "/content"; }
std::string FixturePath(const std::string& name) { return std::string(IRONHORN_FIXTURES) + "/" + name; }

TestEngine::TestEngine(std::string contentDir) {
    engine::EngineConfig cfg;
    cfg.contentDir = contentDir.empty() ? RepoContentDir() : contentDir;
    cfg.dataDir = data_.path();
    cfg.seed = 1;
    cfg.headless = true;
    engine_ = std::make_unique<engine::Engine>(cfg);
    engine::ContentLoader::RegisterCoreAssets();
    engine_->scenes().CreateScene("Test");
}

void TestEngine::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine_->Frame(dt);
}
void TestEngine::RunFor(float seconds, float dt) { engine_->RunFor(seconds, dt); }

}  // namespace testkit
