// Packaged resources: data files under content/Resources, looked up by a path that may leave out
// the file's extension ("CrossPromotion/Developers/Harrowind"). Loaded on demand, never per frame.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace engine {

class Resources {
public:
    static constexpr const char* kFolder = "Resources";

    // The text of the resource at `path`, tried as given and then with .xml, .txt and .json;
    // nullopt when none of them exists. A missing resource is the caller's to report.
    static std::optional<std::string> LoadText(const std::string& path);

    // An asset of a kind some module registered (a sprite, a sound ...) through Assets. Without an
    // extension, the file in that folder whose name without extension is the last path element.
    // Missing: nullptr, nothing logged. Present but bad, or no loader for T: nullptr and an error.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        const std::string contentPath = ContentPathOf(path);
        try {
            return Assets::Load<T>(contentPath);
        } catch (const ContentError& e) {
            if (!Assets::HasLoader<T>() || Assets::Exists(contentPath)) Log::Error(e.what());
            return nullptr;
        }
    }

    // "Resources/" + path, with the extension of the matching file when `path` has none and no
    // file of exactly that name exists.
    static std::string ContentPathOf(const std::string& path);
};

}  // namespace engine
