/*
 * Joins path pieces and answers where the program's data and content live. The configured folders
 * are read from the current engine on each call, while the default data folder comes from SDL.
 */
#include "platform/io/Paths.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

std::string Paths::Join(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    // Keep a lone "/" as the root: trimming it would turn an absolute path into a relative one.
    while (a.size() > 1 && a.back() == '/') a.remove_suffix(1);
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    std::string out;
    out.reserve(a.size() + 1 + b.size());
    out.append(a);
    // Only a root still ends in a slash here: "/" and "a" give "/a", while "x//" and "/y" give
    // "x/y".
    if (out.back() != '/') out.push_back('/');
    out.append(b);
    return out;
}

const std::string& Paths::DataDir() { return Engine::Current().config().dataDir; }

std::string Paths::ContentDir() {
    const std::string& dir = Engine::Current().config().contentDir;
    return dir.empty() ? std::string("content") : dir;
}

std::string Paths::DefaultDataDir() {
    char* pref = SDL_GetPrefPath(nullptr, "Ironhorn");
    if (!pref) {
        Log::Error(std::string("no preference folder for Ironhorn: ") + SDL_GetError());
        return {};
    }
    std::string dir(pref);
    // SDL allocated this string, so it is copied first and then given back through SDL_free.
    SDL_free(pref);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool Paths::EnsureDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The second test catches a path taken by something other than a folder when no error code was
    // set.
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        Log::Error("cannot create the folder \"" + dir + "\": " +
                   (ec ? ec.message() : std::string("a file of that name is in the way")));
        return false;
    }
    return true;
}

}  // namespace engine
