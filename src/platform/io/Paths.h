// Where files live: path joining, the persistent data directory and the content folder.
// Plain functions, usable at any point of the frame; the data directory is fixed at start-up.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Paths {
public:
    // `a` and `b` with exactly one '/' between them; an empty side gives the other side unchanged.
    static std::string Join(std::string_view a, std::string_view b);
    // The current engine's persistent data directory (save file, settings, player.log).
    static const std::string& DataDir();
    // The current engine's content folder ("content" when none was configured).
    static std::string ContentDir();
    // The per-user preference folder for "Ironhorn" without its trailing separator, created if
    // missing; empty (with an error logged) when the platform cannot give one.
    static std::string DefaultDataDir();
    // Creates `dir` and its missing parents; false (with an error logged) when that fails.
    static bool EnsureDirectory(const std::string& dir);
};

}  // namespace engine
