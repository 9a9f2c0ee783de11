#include "Runner.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Benchmarks.h"
#include "RegisterTypes.h"
#include "ScriptRunner.h"
#include "WindowedRun.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/app/SdlUrlOpener.h"
#include "platform/io/Paths.h"

namespace app {
namespace {

bool ParseU64(const std::string& s, uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string DefaultContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    for (fs::path candidate : {exe / "content", exe / "../share/ironhorn/content",
                               fs::path(IRONHORN_SOURCE_DIR) / "content"})
        if (fs::is_directory(candidate / "scenes", ec)) return candidate.lexically_normal().string();
    return (fs::path(IRONHORN_SOURCE_DIR) / "content").string();
}

// The build list: content/scenes/build.json, an array of scene names in order.
bool LoadBuildList(engine::Engine& e, std::string& error) {
    std::ifstream in(engine::Assets::FullPath("scenes/build.json"));
    if (!in) {
        error = engine::Assets::DisplayPath("scenes/build.json") + ": no such file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    std::vector<std::string> names;
    if (j.is_object() && j.contains("scenes")) j = j["scenes"];
    if (!j.is_array()) {
        error = engine::Assets::DisplayPath("scenes/build.json") + ": expected an array of scene names";
        return false;
    }
    for (auto& n : j) {
        if (!n.is_string()) {
            error = engine::Assets::DisplayPath("scenes/build.json") + ": expected an array of scene names";
            return false;
        }
        names.push_back(n.get<std::string>());
    }
    e.scenes().SetBuildList(std::move(names));
    return true;
}

}  // namespace

const char* Usage() {
    return "usage:\n"
           "  ironhorn [--data-dir DIR] [--content DIR] [--scene NAME] [--seed N] [--windowed | --fullscreen] "
           "[--size WxH]\n"
           "  ironhorn --headless [--data-dir DIR] [--scene NAME] [--seed N] [--fps F] [--seconds S] "
           "[--script FILE] [--dump]\n"
           "  ironhorn --benchmark NAME [--seconds S] [--seed N]\n";
}

std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    bool windowed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseU64(v, o.seed)) return error = "--seed expects a whole number, got \"" + v + "\"", std::nullopt;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--windowed") {
            windowed = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            float w = 0, h = 0;
            if (x == std::string::npos || !engine::ParseNumber(v.substr(0, x), w) || !engine::ParseNumber(v.substr(x + 1), h) ||
                w < 1 || h < 1 || w > 16384 || h > 16384)
                return error = "--size expects WIDTHxHEIGHT, got \"" + v + "\"", std::nullopt;
            o.width = int(w);
            o.height = int(h);
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            if (!engine::ParseNumber(v, o.fps) || !(o.fps > 0) || o.fps > 10000)
                return error = "--fps expects a number above 0, got \"" + v + "\"", std::nullopt;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            float s = 0;
            if (!engine::ParseNumber(v, s) || s < 0) return error = "--seconds expects a number >= 0, got \"" + v + "\"", std::nullopt;
            o.seconds = s;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--benchmark") {
            if (!value(o.benchmark)) return std::nullopt;
            o.headless = true;
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (windowed && o.fullscreen) return error = "--windowed and --fullscreen exclude each other", std::nullopt;
    if (windowed && o.headless) return error = "--windowed and --headless exclude each other", std::nullopt;
    return o;
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = ParseCommandLine(args, error);
    if (!parsed) {
        std::cerr << "ironhorn: " << error << "\n" << Usage();
        return 2;
    }
    Options o = *parsed;
    if (o.contentDir.empty()) o.contentDir = DefaultContentDir(argv[0]);
    if (o.dataDir.empty()) o.dataDir = engine::Paths::DefaultDataDir();
    if (o.dataDir.empty()) o.dataDir = ".ironhorn";
    engine::Paths::EnsureDirectory(o.dataDir);
    engine::Log::OpenFile((std::filesystem::path(o.dataDir) / "player.log").string());

    ScriptRunner script;
    if (!o.script.empty() && !script.Load(o.script, error)) {
        engine::Log::Error(error);
        return 2;
    }

    engine::EngineConfig cfg;
    cfg.contentDir = o.contentDir;
    cfg.dataDir = o.dataDir;
    cfg.seed = o.seed;
    cfg.headless = o.headless;
    engine::Engine engine(cfg);
    RegisterAllTypes();

    if (!LoadBuildList(engine, error)) {
        engine::Log::Error(error);
        return 1;
    }
    if (!o.benchmark.empty()) return RunBenchmark(engine, o.benchmark, o.seconds.value_or(5.f));
    std::string start = o.scene.empty() ? (engine.scenes().buildList().empty() ? "" : engine.scenes().buildList()[0])
                                        : o.scene;
    if (engine.scenes().BuildIndexOf(start) < 0) {
        engine::Log::Error("Scene \"" + start + "\" is not in the build list");
        return 1;
    }
    if (!engine.scenes().LoadNow(start)) return 1;

    bool hasScript = !o.script.empty();
    int code = 0;
    if (o.headless) {
        const float dt = 1.f / o.fps;
        const double end = o.seconds ? double(*o.seconds) : -1.0;
        bool scriptRunning = hasScript;
        while (!engine.quitRequested()) {
            if (end >= 0 && engine::Time::unscaledTime + dt * 0.5 >= end) break;
            if (scriptRunning) scriptRunning = script.Tick();
            if (hasScript && !scriptRunning && !o.seconds) break;
            if (!hasScript && !o.seconds) {
                // Nothing bounds the run: it lasts until the game quits.
            }
            engine.Frame(dt);
        }
    } else {
        engine.SetService<engine::UrlOpener>(std::make_unique<engine::SdlUrlOpener>());
        WindowOptions w{o.fullscreen, o.width, o.height};
        bool scriptRunning = hasScript;
        int closingFrames = 1;  // the frame after the last line draws what it asked for (a screenshot)
        code = RunWindowed(engine, w, [&] {
            if (!hasScript) return true;
            if (scriptRunning) scriptRunning = script.Tick();
            return scriptRunning || closingFrames-- > 0;
        });
    }
    if (o.dump) std::cout << DumpState() << std::endl;
    if (script.failures() > 0 && code == 0) code = 2;
    return code;
}

}  // namespace app
