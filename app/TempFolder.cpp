/*
 * Holds a uniquely named folder from constructor to destructor, which removes it and ignores
 * errors.
 */
#include "TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace app {

TempFolder::TempFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    // mkdtemp rewrites the six X's in place, so it needs a writable string.
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace app
