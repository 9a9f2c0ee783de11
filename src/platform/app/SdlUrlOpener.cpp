#include "platform/app/SdlUrlOpener.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/app/Url.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// SDL starts xdg-open on Linux and reports success once the process is forked, even when the
// program does not exist; so its presence is checked here first.
bool HasXdgOpen() {
#ifdef __linux__
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "";
    while (!dirs.empty()) {
        auto colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        if (::access((dir + "/xdg-open").c_str(), X_OK) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

}  // namespace

void SdlUrlOpener::Launch(const std::string& url) {
    // Anything without a scheme could be taken by the opener for a file or an option.
    if (!Url::HasScheme(url)) {
        Log::Warning("cannot open \"" + url + "\": not an absolute address");
        return;
    }
    // The system opener would also start programs for file:, mailto: or custom schemes; the game
    // only ever links to web pages and store listings.
    if (!Url::IsWebAddress(url)) {
        Log::Warning("cannot open \"" + url + "\": only http and https addresses are opened");
        return;
    }
    if (!HasXdgOpen()) {
        Log::Warning("cannot open \"" + url + "\": xdg-open is not installed");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Error("cannot open \"" + url + "\": " + SDL_GetError());
        return;
    }
    Log::Info("asked the system to open \"" + url + "\"");
}

}  // namespace engine
