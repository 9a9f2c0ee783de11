// Whole-file reads and writes for saves, settings and caches. Writes are atomic: a reader sees
// either the old text or the new one, never a mix. Blocking; called on discrete events, not per frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class File {
public:
    // True when `path` names a regular file (following symbolic links).
    static bool Exists(const std::string& path);
    // The whole file as bytes; nullopt when it is missing or cannot be read.
    static std::optional<std::string> ReadText(const std::string& path);
    // Replaces `path` with `text` through a temporary file in the same folder that is flushed to
    // disk and renamed over the target. On failure the target is untouched, no temporary file is
    // left, an error naming the path and the reason is logged, and the result is false.
    static bool WriteAtomic(const std::string& path, std::string_view text);
    // True when a file was removed; false when there was none, or (with an error logged) when
    // it could not be removed.
    static bool Delete(const std::string& path);
    // Copies `from` over `to` with WriteAtomic; false (logged) when `from` cannot be read.
    static bool Copy(const std::string& from, const std::string& to);
};

}  // namespace engine
