/*
 * Turns the command line into one run of the game and its exit code. ParseCommandLine fills
 * Options and refuses bad combinations; Main then settles the content and data folders, opens the
 * log, builds the engine, registers the types and loads the script and build list. From there it
 * runs a benchmark, a headless loop with a fixed frame length, or a window that calls back before
 * each frame. Script, demo bot and attract mode are ticked ahead of the frame they act on in both
 * loops.
 */
#include "Runner.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "AttractMode.h"
#include "Benchmarks.h"
#include "DemoBot.h"
#include "FrameTrace.h"
#include "RegisterTypes.h"
#include "ScriptRunner.h"
#include "TempFolder.h"
#include "WindowedRun.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "menus/HouseAdService.h"
#include "platform/app/SdlUrlOpener.h"
#include "platform/io/Paths.h"

namespace app {
namespace {

// The whole string must be decimal digits: a sign, a space, trailing text such as "12x", an empty
// string or a number beyond 64 bits is refused. out may already be written when this returns
// false, as "12x" leaves 12 in it.
bool ParseU64(const std::string& s, uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string DefaultContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error-code overload keeps a path that cannot be resolved from throwing. The first
    // candidate that holds a scenes folder wins: beside the program, in the installed share
    // folder, then in the source tree.
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    for (fs::path candidate : {exe / "content", exe / "../share/ironhorn/content",
                               fs::path(IRONHORN_SOURCE_DIR) / "content"})
        if (fs::is_directory(candidate / "scenes", ec)) return candidate.lexically_normal().string();
    // Returned even when nothing is there, so that loading the build list reports the missing file
    // by name.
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
    // Exceptions are off: broken JSON gives a discarded value, which is neither object nor array
    // and so ends in the same error as a wrong shape.
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    std::vector<std::string> names;
    // The list may also be wrapped, as in {"scenes": ["A", "B"]}.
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
    // Set only once each entry has proved a string, so a bad file leaves the engine's list alone.
    e.scenes().SetBuildList(std::move(names));
    return true;
}

// The content folder given on the command line must hold the scene list; errors name the whole path.
bool ContentDirUsable(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path full = fs::absolute(fs::path(dir), ec).lexically_normal();
    if (!fs::is_directory(full, ec)) {
        error = "--content " + full.string() + ": no such folder";
        return false;
    }
    if (!fs::is_regular_file(full / "scenes" / "build.json", ec)) {
        error = "--content " + full.string() + ": no scenes/build.json in it (is it the game's content folder?)";
        return false;
    }
    return true;
}

// The data folder must exist (it is made when missing) and take files: a save that cannot be
// written would lose every bit of progress the player makes in this run.
bool DataDirUsable(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        error = "--data-dir " + dir + ": is a file, not a folder";
        return false;
    }
    if (!engine::Paths::EnsureDirectory(dir)) {
        error = "--data-dir " + dir + ": cannot create the folder";
        return false;
    }
    // An empty file needs no free space: a full disk is not refused here (saves then fail and say so,
    // keeping the last good file), a folder without write permission is.
    fs::path probe = fs::path(dir) / ".ironhorn-write-test";
    // The temporary stream closes at the end of this condition, before the probe is removed.
    if (!std::ofstream(probe)) {
        error = "--data-dir " + dir + ": cannot write in this folder (permissions?)";
        return false;
    }
    fs::remove(probe, ec);
    return true;
}

// A window needs a display server, unless SDL's video driver is chosen explicitly (for example
// SDL_VIDEODRIVER=offscreen, which renders into an off-screen GL surface for screenshots).
bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

}  // namespace

const char* Usage() {
    return "usage:\n"
           "  ironhorn [--data-dir DIR] [--content DIR] [--scene NAME] [--seed N] [--windowed | --fullscreen] "
           "[--size WxH] [--seconds S] [--script FILE | --demo] [--dump] [--memory-every N]\n"
           "  ironhorn --headless [--data-dir DIR] [--content DIR] [--scene NAME] [--seed N] [--fps F] [--seconds S] "
           "[--script FILE | --demo] [--dump] [--trace FILE] [--memory-every N]\n"
           "  ironhorn --benchmark NAME [--windowed [--size WxH]] [--data-dir DIR] [--content DIR] [--seconds S] "
           "[--seed N]\n"
           "  ironhorn --help | -h | --version\n";
}

std::string VersionLine() { return std::string("ironhorn ") + IRONHORN_VERSION; }

// args leaves out the program name. A later option overrides an earlier one of the same name, and
// clashes between options are checked only after the loop, so their order does not matter. The
// one-line failures use the comma operator: the message goes into error, then nullopt is returned.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // Not kept in Options, since a window is the default; the flag serves the conflict checks and
    // asks a benchmark for a window.
    bool windowed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--scene --demo" names a scene
        // "--demo", and steps i past it.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--data-dir") {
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
            // For "1280x720" the split at index 4 gives 1280 and 720. The npos test comes first
            // because both substrings rely on an x having been found. A fraction passes the range
            // test and is cut off by the casts below.
            if (x == std::string::npos || !engine::ParseNumber(v.substr(0, x), w) || !engine::ParseNumber(v.substr(x + 1), h) ||
                w < 1 || h < 1 || w > 16384 || h > 16384)
                return error = "--size expects WIDTHxHEIGHT with each side from 1 to 16384, got \"" + v + "\"",
                       std::nullopt;
            o.width = int(w);
            o.height = int(h);
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            // Written as !(fps > 0) so that NaN is refused as well; Main divides by this value to
            // get the frame length.
            if (!engine::ParseNumber(v, o.fps) || !(o.fps > 0) || o.fps > 10000)
                return error = "--fps expects a number above 0, got \"" + v + "\"", std::nullopt;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            float s = 0;
            if (!engine::ParseNumber(v, s) || s < 0) return error = "--seconds expects a number >= 0, got \"" + v + "\"", std::nullopt;
            o.seconds = s;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--trace") {
            if (!value(o.trace)) return std::nullopt;
        } else if (a == "--memory-every") {
            if (!value(v)) return std::nullopt;
            uint64_t n = 0;
            // The upper bound keeps the cast below in range where long has 32 bits.
            if (!ParseU64(v, n) || n < 1 || n > 1000000000)
                return error = "--memory-every expects a whole number of frames >= 1, got \"" + v + "\"", std::nullopt;
            o.memoryEvery = long(n);
        } else if (a == "--benchmark") {
            if (!value(o.benchmark)) return std::nullopt;
        } else {
            error = "unknown argument \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (windowed && o.fullscreen) return error = "--windowed and --fullscreen exclude each other", std::nullopt;
    // A benchmark runs headless unless asked for a window (the rendered frame measured).
    if (!o.benchmark.empty() && !windowed) {
        if (o.fullscreen) return error = "--benchmark runs headless or --windowed", std::nullopt;
        // Set ahead of the checks below, so they see a benchmark as headless without the flag
        // being given.
        o.headless = true;
    }
    if (windowed && o.headless) return error = "--windowed and --headless exclude each other", std::nullopt;
    if (!o.trace.empty() && !o.headless) return error = "--trace needs --headless", std::nullopt;
    if (o.demo && !o.script.empty()) return error = "--demo and --script exclude each other", std::nullopt;
    if (o.demo && !o.benchmark.empty()) return error = "--demo and --benchmark exclude each other", std::nullopt;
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
    if (o.help) {
        std::cout << Usage();
        return 0;
    }
    if (o.version) {
        std::cout << VersionLine() << "\n";
        return 0;
    }
    if (o.contentDir.empty()) {
        o.contentDir = DefaultContentDir(argv[0]);
    } else if (!ContentDirUsable(o.contentDir, error)) {
        std::cerr << "ironhorn: " << error << "\n";
        return 1;
    }
    // Declared before the engine so that it is destroyed after it, keeping the folder's owner
    // alive for the whole benchmark.
    std::optional<TempFolder> benchmarkData;
    if (o.dataDir.empty() && !o.benchmark.empty()) {
        // A benchmark plays scenes that save; it must never touch the player's own progress.
        benchmarkData.emplace("ironhorn-bench");
        if (benchmarkData->path().empty()) {
            std::cerr << "ironhorn: cannot make a temporary data folder for the benchmark; give one with --data-dir\n";
            return 1;
        }
        o.dataDir = benchmarkData->path();
    }
    // The default is tried when no folder was given; if that is empty too, a folder in the current
    // directory serves.
    if (o.dataDir.empty()) o.dataDir = engine::Paths::DefaultDataDir();
    if (o.dataDir.empty()) o.dataDir = ".ironhorn";
    if (!DataDirUsable(o.dataDir, error)) {
        std::cerr << "ironhorn: " << error << "\n";
        return 1;
    }
    // Asked before the engine is built, so a missing display ends in a plain message.
    if (!o.headless && !DisplayAvailable()) {
        std::cerr << "ironhorn: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "run it from a desktop session, or use --headless\n";
        return 1;
    }
    // The folder exists and takes files by now. Earlier errors go to stderr, later ones through
    // the log.
    engine::Log::OpenFile((std::filesystem::path(o.dataDir) / "player.log").string());

    engine::EngineConfig cfg;
    cfg.contentDir = o.contentDir;
    cfg.dataDir = o.dataDir;
    cfg.seed = o.seed;
    cfg.headless = o.headless;
    engine::Engine engine(cfg);
    RegisterAllTypes();

    // Read after the types are registered: modules add script commands of their own.
    ScriptRunner script;
    if (!o.script.empty() && !script.Load(o.script, error)) {
        engine::Log::Error(error);
        return 2;
    }

    if (!LoadBuildList(engine, error)) {
        engine::Log::Error(error);
        return 1;
    }
    if (!o.benchmark.empty()) {
        // Without --seconds a benchmark gets 5 seconds headless and 10 in a window. Both return
        // here, ahead of the start scene, script and demo handling below.
        if (o.headless) return RunBenchmark(engine, o.benchmark, o.seconds.value_or(5.f));
        return RunWindowedBenchmark(engine, o.benchmark, o.seconds.value_or(10.f), WindowOptions{false, o.width, o.height});
    }
    std::string start = o.scene.empty() ? (engine.scenes().buildList().empty() ? "" : engine.scenes().buildList()[0])
                                        : o.scene;
    if (engine.scenes().BuildIndexOf(start) < 0) {
        std::string names;
        for (const std::string& n : engine.scenes().buildList()) names += (names.empty() ? "" : ", ") + n;
        engine::Log::Error("Scene \"" + start + "\" is not in the build list (scenes: " + names + ")");
        return 1;
    }
    FrameTrace trace;  // headless runs only: windowed frames have no fixed length to compare
    if (!o.trace.empty() && !trace.Open(o.trace, error)) {
        engine::Log::Error(error);
        return 2;
    }
    if (!engine.scenes().LoadNow(start)) return 1;

    // Stays true after the script ends, while scriptRunning turns false; the loops need both to
    // tell a finished script from none.
    bool hasScript = !o.script.empty();
    // Headless without --seconds the demo ends once its first level is decided, so the run is bounded.
    DemoBot bot(/*stopAfterOutcome=*/o.headless && !o.seconds);
    // Unless the bot plays already, a minute idle on the main menu starts it as the attract mode.
    std::optional<AttractMode> attract;
    if (!o.demo) attract.emplace();
    int code = 0;
    if (o.headless) {
        const float dt = 1.f / o.fps;
        const double end = o.seconds ? double(*o.seconds) : -1.0;
        bool scriptRunning = hasScript;
        while (!engine.quitRequested()) {
            // The half frame absorbs rounding: at 60 fps with --seconds 1, time is about 0.983
            // after 59 frames and the sum 0.992 lets one more run; after 60 it stops. With
            // --seconds 0 no frame runs.
            if (end >= 0 && engine::Time::unscaledTime + dt * 0.5 >= end) break;
            if (scriptRunning) scriptRunning = script.Tick();
            // A finished script ends the run at once, without another frame, unless --seconds asks
            // for the remaining time.
            if (hasScript && !scriptRunning && !o.seconds) break;
            if (attract) attract->Tick();
            if (o.demo && !bot.Tick()) break;
            // Without script, demo or --seconds nothing bounds the run: it lasts until the game quits.
            engine.Frame(dt);
            trace.Record();
            if (o.memoryEvery > 0 && engine::Time::frameCount % o.memoryEvery == 0) std::cout << MemoryLine() << std::endl;
        }
    } else {
        // Installed only for a window, so headless runs do not get the SDL link opener or this ad
        // service.
        engine.SetService<engine::UrlOpener>(std::make_unique<engine::SdlUrlOpener>());
        engine.SetService<engine::AdService>(std::make_unique<HouseAdService>());
        WindowOptions w{o.fullscreen, o.width, o.height};
        bool scriptRunning = hasScript;
        int closingFrames = 1;  // the frame after the last line draws what it asked for (a screenshot)
        // The callback returns whether to go on. It captures by reference, so the script, bot and
        // counters keep their state between frames.
        code = RunWindowed(engine, w, [&] {
            // Called before a frame: the frame that just ended is frameCount.
            if (o.memoryEvery > 0 && engine::Time::frameCount > 0 && engine::Time::frameCount % o.memoryEvery == 0)
                std::cout << MemoryLine() << std::endl;
            // Comes before the demo's early return, so --seconds bounds a windowed demo too.
            if (o.seconds && engine::Time::unscaledTime >= double(*o.seconds)) return false;
            if (o.demo) {
                bot.Tick();  // windowed, the bot plays on until the window is closed
                return true;
            }
            if (scriptRunning) scriptRunning = script.Tick();
            if (attract) attract->Tick();
            if (!hasScript) return true;
            // closingFrames counts down only once the script is done: the first such call compares
            // 1 > 0 and goes on, the next compares 0 > 0 and stops.
            return scriptRunning || closingFrames-- > 0;
        });
    }
    if (o.dump) std::cout << DumpState() << std::endl;
    // A failing window run keeps its own code; otherwise script failures give 2, and a bot that
    // gave up gives 1 only if nothing else failed.
    if (script.failures() > 0 && code == 0) code = 2;
    if (bot.gaveUp() && code == 0) code = 1;
    return code;
}

}  // namespace app
