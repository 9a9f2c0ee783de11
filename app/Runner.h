// The command line of the game and the headless run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::string dataDir;
    std::string contentDir;
    std::string scene;       // start scene; the first of the build list when empty
    uint64_t seed = 1;
    bool headless = false;
    bool fullscreen = false;
    int width = 1280, height = 720;
    float fps = 60.f;        // headless frames per simulated second, > 0
    std::optional<float> seconds;  // seconds to run: simulated headless, real (unscaled) in a window
    long memoryEvery = 0;  // --memory-every N: a memory line (frame, resident KB) every N frames; 0 none
    std::string script;
    bool demo = false;     // --demo: the demo bot plays (menus, then levels)
    bool dump = false;
    std::string trace;     // --trace FILE: one line per frame with a hash of the game's state
    std::string benchmark;
    bool help = false;     // --help / -h: print the usage and stop
    bool version = false;  // --version: print the version and stop
};

// Parses argv; on a bad argument returns nullopt and sets `error`.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* Usage();
// "ironhorn VERSION", the project's version from the build.
std::string VersionLine();

// The whole program: returns 0 on a normal end, 1 when content could not be loaded,
// 2 for bad arguments or script lines.
int Main(int argc, char** argv);

}  // namespace app
