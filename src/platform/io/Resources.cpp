#include "platform/io/Resources.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/io/File.h"
#include "platform/io/Paths.h"

namespace engine {

std::optional<std::string> Resources::LoadText(const std::string& path) {
    const std::string base = Paths::Join(Paths::Join(Paths::ContentDir(), kFolder), path);
    for (const char* ext : {"", ".xml", ".txt", ".json"})
        if (auto text = File::ReadText(base + ext)) return text;
    return std::nullopt;
}

std::string Resources::ContentPathOf(const std::string& path) {
    const std::string contentPath = Paths::Join(kFolder, path);
    if (Assets::Exists(contentPath)) return contentPath;
    namespace fs = std::filesystem;
    const fs::path full(Assets::FullPath(contentPath));
    const std::string stem = full.filename().string();
    std::error_code ec;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(full.parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().stem().string() == stem)
            matches.push_back(it->path().extension().string());
    if (matches.empty()) return contentPath;
    // Several files of that name with different extensions: the first in name order, so the
    // pick does not depend on the order the folder is listed in.
    std::sort(matches.begin(), matches.end());
    return contentPath + matches.front();
}

}  // namespace engine
