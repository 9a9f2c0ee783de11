// Long runs of the real executable: seeded random input (taps, drags, keys, buttons, stick values)
// through every scene, the demo bot playing level after level headless, and the bot in a window.
// Each must end without crash or error line, and leak nothing after its warm-up: the heap in use
// keeps its floor, and in the long demo runs resident memory outside the allocator's arenas grows
// by less than 1 MB. Every run prints its memory curve (frame: resident KB / heap KB / arenas KB). The environment sets the lengths; the
// defaults are the versions the test suite runs (scripts/soak runs the long ones):
//   IRONHORN_SOAK_FRAMES            frames of random input per scene
//   IRONHORN_SOAK_DEMO_SECONDS      game seconds the demo bot plays headless
//   IRONHORN_SOAK_WINDOWED_SECONDS  real seconds the demo bot plays in a window
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "TestKit.h"

namespace {

// Under AddressSanitizer freed memory waits in a quarantine of its own, so resident memory says
// nothing about leaks there (the sanitizer reports those itself): the runs are shorter and only
// checked for crashes and errors.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

long Setting(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

struct Sample {
    long frame, kb;  // kb: resident memory
    long heapKB;     // heap in use
    long arenaKB;    // what the allocator holds: its arenas and the blocks it mapped on their own
    long OutsideAllocator() const { return kb - arenaKB; }
};

// The memory lines of a run's output, in order.
std::vector<Sample> MemorySamples(const std::string& out) {
    std::vector<Sample> samples;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("{\"memory\"", 0) == 0) {
            auto j = nlohmann::json::parse(line)["memory"];
            samples.push_back({j["frame"].get<long>(), j["residentKB"].get<long>(), j["heapKB"].get<long>(),
                               j["arenaKB"].get<long>() + j["mappedKB"].get<long>()});
        }
    return samples;
}

// Highest minus first value of `kb` (KB) from frame `warm` on.
long GrowthAfter(const std::vector<Sample>& samples, long warm, long (*kb)(const Sample&)) {
    long low = -1, high = 0;
    for (const Sample& s : samples) {
        if (s.frame < warm) continue;
        if (low < 0) low = kb(s);
        high = std::max(high, kb(s));
    }
    return low < 0 ? 0 : high - low;
}
long Resident(const Sample& s) { return s.kb; }
long Arenas(const Sample& s) { return s.arenaKB; }
long OutsideAllocator(const Sample& s) { return s.OutsideAllocator(); }

// The leak check: the heap in use rises and falls with what is on screen (a wave of enemies, two
// scenes during a switch), so its floor is compared: the lowest value in the second half after the
// warm-up minus the lowest in the first half, KB. Memory lost a little at a time lifts the floor.
long HeapFloorGrowth(const std::vector<Sample>& samples, long warm) {
    std::vector<long> after;
    for (const Sample& s : samples)
        if (s.frame >= warm) after.push_back(s.heapKB);
    if (after.size() < 2) return 0;
    const auto mid = after.begin() + long(after.size() / 2);
    return *std::min_element(mid, after.end()) - *std::min_element(after.begin(), mid);
}

// Prints the curve, at most about 25 points of it, for the record of a long run.
// `floorSamples`: those the heap's floor is judged by.
void PrintCurve(const std::string& name, const std::vector<Sample>& samples, long warm,
                const std::vector<Sample>& floorSamples) {
    std::ostringstream line;
    line << "memory curve " << name << " (frame:residentKB/heapKB/arenasKB, warm from frame " << warm << "):";
    const size_t step = std::max<size_t>(1, samples.size() / 24);
    for (size_t i = 0; i < samples.size(); ++i)
        if (i % step == 0 || i + 1 == samples.size())
            line << ' ' << samples[i].frame << ':' << samples[i].kb << '/' << samples[i].heapKB << '/' << samples[i].arenaKB;
    line << "; after warm-up resident memory grew " << GrowthAfter(samples, warm, Resident) << " KB (the allocator's "
         << GrowthAfter(samples, warm, Arenas) << " KB, the rest " << GrowthAfter(samples, warm, OutsideAllocator)
         << " KB), the heap's floor " << HeapFloorGrowth(floorSamples, warm) << " KB";
    std::printf("%s\n", line.str().c_str());
    std::fflush(stdout);
}

// A line that is not part of a clean run: an error, a sanitizer report, a crash.
std::string FirstBadLine(const std::string& err) {
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[error]") != std::string::npos || line.find("runtime error") != std::string::npos ||
            line.find("ERROR: AddressSanitizer") != std::string::npos)
            return line;
    return {};
}

// About `frames` frames of random input at 60 frames per second, with a memory line every
// `memoryEvery` commands.
std::string RandomScript(uint32_t seed, long frames) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const char* keys[] = {"W", "A", "S", "D", "Space", "J", "C", "LeftArrow", "RightArrow", "UpArrow", "DownArrow"};
    const char* devices[] = {"touch", "mouse"};
    const char* buttons[] = {"Jump", "FireBullets"};
    const char* axes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
    std::ostringstream s;
    long frame = 0;
    int commands = 0;
    while (frame < frames) {
        switch (pick(7)) {
            case 0:
            case 1: s << "tap " << int(real(0, 1920)) << ' ' << int(real(0, 1080)) << '\n'; break;
            case 5: {
                // A drag of up to half a second anywhere: the look pad, the stick, sliders, scroll views.
                const int frames = pick(31);
                s << "drag " << int(real(0, 1920)) << ' ' << int(real(0, 1080)) << ' ' << int(real(0, 1920)) << ' '
                  << int(real(0, 1080)) << ' ' << frames / 60.f << ' ' << devices[pick(2)] << '\n';
                frame += frames + 1;
                break;
            }
            case 2: s << "key " << keys[pick(11)] << (pick(2) ? " down\n" : " up\n"); break;
            case 3: s << (pick(2) ? "press " : "release ") << buttons[pick(2)] << '\n'; break;
            case 4: s << "axis " << (pick(2) ? "virtual " : "touch ") << '"' << axes[pick(4)] << "\" " << real(-1, 1) << '\n'; break;
            default: break;
        }
        int wait = 1 + pick(20);
        s << "wait " << wait / 60.f << '\n';
        frame += wait;
        if (++commands % 50 == 0) s << "memory\ndump\n";
    }
    s << "memory\ndump\n";
    return s.str();
}

TEST(Soak, RandomInputThroughEverySceneLeavesNoErrorAndNoGrowth) {
    const long frames = Setting("IRONHORN_SOAK_FRAMES", 3000);
    const char* scenes[] = {"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"};
    uint32_t seed = 1;
    for (const char* scene : scenes) {
        SCOPED_TRACE(scene);
        testkit::TempDir data;
        const std::string script = data.File("soak.txt");
        std::ofstream(script) << RandomScript(seed++, frames);
        auto r = RunIronhorn({"--headless", "--data-dir", data.path(), "--scene", scene, "--seed", "7", "--script", script});
        EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
        EXPECT_EQ(FirstBadLine(r.err), "");
        // Memory after the warm-up stays flat: the first quarter of the run, and every first visit
        // of a scene the taps lead to (menu buttons load other scenes, with assets of their own).
        std::vector<Sample> samples = MemorySamples(r.out);
        std::vector<std::string> seen;
        long lastFirstVisit = 0;
        size_t memoryLines = 0;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("{\"memory\"", 0) == 0) {
                ++memoryLines;
            } else if (line.rfind("{\"scene\"", 0) == 0 && memoryLines > 0) {
                std::string name = nlohmann::json::parse(line)["scene"].get<std::string>();
                if (std::find(seen.begin(), seen.end(), name) == seen.end()) {
                    seen.push_back(name);
                    lastFirstVisit = samples[memoryLines - 1].frame;
                }
            }
        }
        ASSERT_GE(samples.size(), 2u) << r.out.substr(0, 500);
        const long warm = std::max(samples.back().frame / 4, lastFirstVisit);
        PrintCurve(scene, samples, warm, samples);
        // Resident memory is the allocator's high-water mark: a scene switch builds the next scene
        // before the last one goes, and a tap that reaches a scene switch for the first time in a new
        // order may set a new mark. Leaks show in the heap in use.
        const long floor = HeapFloorGrowth(samples, warm);
        if (!kSanitized) {
            EXPECT_LT(floor, 1024) << "the heap in use grew by " << floor << " KB after warm-up";
        }
        long high = 0;
        for (const Sample& m : samples) high = std::max(high, m.kb);
        RecordProperty(std::string("residentKB_") + scene, std::to_string(high));
    }
}

// One demo run of `seconds`, memory every `every` frames. The warm-up is
// the first quarter of the run, or longer: until the bot has started every level it reaches once
// (each brings enemies, effects and panels of its own); from then on memory must stay flat.
// Resident memory is judged in two parts. The allocator's arenas are a high-water mark: they keep
// the pages of the largest heap the run has had, and the windowed runs measured raise it in steps
// long after the warm-up without any leak: a retry that gets further into a level's waves than any
// play before has more enemies, shots and effects alive at once, and reloading a long-fought level
// builds the new scene before the old one goes (the heap in use falls back each time, its floor
// stays put). So memory the heap keeps is judged by that floor, and the rest of resident memory
// (GL driver mappings, compiled shaders, thread stacks, libraries), which stays within ~120 KB in
// those runs, by the 1 MB limit.
void DemoSoak(const std::string& name, std::vector<std::string> args, float seconds, long every, bool checkMemory) {
    testkit::TempDir data;
    args.insert(args.end(), {"--demo", "--data-dir", data.path(), "--seed", "7", "--seconds",
                             std::to_string(seconds), "--memory-every", std::to_string(every)});
    auto r = RunIronhornMerged(args);
    if (r.err.find("Cannot open a window") != std::string::npos) GTEST_SKIP() << "no GL window here: " << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    EXPECT_EQ(FirstBadLine(r.err), "");
    std::vector<Sample> samples = MemorySamples(r.out);
    ASSERT_GE(samples.size(), 4u) << r.out.substr(0, 500);
    long lastNewLevel = 0, lastFrame = 0;
    std::vector<std::string> levels;
    // A sample taken in the menus between two levels (the level's scene gone, the next one not
    // built yet) lies far below the heap of any play: the heap's floor is read from the samples
    // taken while a level is played, or one such dip early on would hide a leak, or pass for one.
    std::vector<Sample> inPlay;
    bool playingNow = false;
    size_t memoryLines = 0;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("{\"memory\"", 0) == 0) {
            lastFrame = nlohmann::json::parse(line)["memory"]["frame"].get<long>();
            if (playingNow && memoryLines < samples.size()) inPlay.push_back(samples[memoryLines]);
            ++memoryLines;
        }
        const std::string playing = "[info] Demo: playing level ", over = "[info] Demo: level ";
        if (line.rfind(over, 0) == 0) playingNow = false;
        if (line.rfind(playing, 0) != 0) continue;
        playingNow = true;
        if (std::find(levels.begin(), levels.end(), line) == levels.end()) {
            levels.push_back(line);
            lastNewLevel = lastFrame + every;  // its start is within the next sample
        }
    }
    // The bot got through the menus into a level, as its log says.
    EXPECT_FALSE(levels.empty()) << r.err.substr(0, 2000);
    const long warm = std::max(samples.back().frame / 4, lastNewLevel);
    PrintCurve(name, samples, warm, inPlay);
    const long growth = GrowthAfter(samples, warm, OutsideAllocator), floor = HeapFloorGrowth(inPlay, warm);
    if (!kSanitized && checkMemory) {
        EXPECT_LT(growth, 1024) << "resident memory outside the heap grew by " << growth << " KB after warm-up";
        EXPECT_LT(floor, 1024) << "the heap in use grew by " << floor << " KB after warm-up";
    }
    // Enough samples after the warm-up for the memory verdict; a run that gives none (the short
    // windowed one, whose real-time bot may start a new level in its last seconds) needs none.
    if (checkMemory) {
        const long watched =
            std::count_if(samples.begin(), samples.end(), [&](const Sample& m) { return m.frame >= warm; });
        EXPECT_GE(watched, 4) << "the run ended before memory could be watched after the warm-up";
    }
}

TEST(Soak, TheDemoBotPlaysOnHeadlessWithoutErrorOrGrowth) {
    const long seconds = Setting("IRONHORN_SOAK_DEMO_SECONDS", kSanitized ? 600 : 3600);
    DemoSoak("demo headless", {"--headless", "--fps", "60"}, float(seconds), 600, true);
}

TEST(Soak, TheDemoBotPlaysOnInAWindowWithoutErrorOrGrowth) {
    // Under xvfb-run (scripts/soak) the window is on the X server; elsewhere on an off-screen surface.
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    const char* old = std::getenv("SDL_VIDEODRIVER");
    const std::string kept = old ? old : "";
    if (!display) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const long seconds = Setting("IRONHORN_SOAK_WINDOWED_SECONDS", 180);
    // A few minutes in a window are spent in the menus and one long fight, whose heap grows with the
    // wave until the level ends: memory is held to the limits in the ten-minute run (scripts/soak),
    // whose warm-up covers the first levels; the short run checks the rest.
    // A memory line every 60 frames: a software-GL window on a busy machine can fall to 8 frames a
    // second, and the bot may start a level it had not reached late in the run, after which the
    // curve still needs a few samples.
    DemoSoak(display ? "demo windowed" : "demo windowed offscreen", {"--windowed", "--size", "1280x720"}, float(seconds),
             60, seconds >= 600);
    if (old) setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
