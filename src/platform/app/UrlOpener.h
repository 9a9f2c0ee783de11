// The service that opens web and store addresses (Application::OpenURL). This headless backend
// only records each address, so tests can read what the game asked to open; SdlUrlOpener hands
// them to the system in windowed runs. Called on taps, never per frame.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Service.h"

namespace engine {

class UrlOpener : public Service {
public:
    void Open(const std::string& url) {
        opened_.push_back(url);
        Launch(url);
    }
    // Every address asked for, oldest first.
    const std::vector<std::string>& opened() const { return opened_; }

protected:
    virtual void Launch(const std::string& /*url*/) {}

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
