// The windowed backend of UrlOpener: passes each address to the system's browser or store app
// through SDL_OpenURL. The executable installs it in place of the headless one.
#pragma once

#include "platform/app/UrlOpener.h"

namespace engine {

class SdlUrlOpener : public UrlOpener {
protected:
    void Launch(const std::string& url) override;
};

}  // namespace engine
