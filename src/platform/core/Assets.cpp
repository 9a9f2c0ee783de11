/*
 * Finds, loads and caches assets by type and content path. LoadErased tries the cache, then looks
 * up the loader, checks the path, runs the loader and fills both cache maps. The cache belongs to
 * the current engine, or to a static fallback when there is none, while the loaders are shared by
 * the whole process.
 */
#include "platform/core/Assets.h"

#include <filesystem>
#include <map>

#include "platform/core/Engine.h"

namespace engine {
namespace {
// Chosen anew on each call, so assets cached with no engine are not found once one is current.
AssetCache& cache() {
    static AssetCache outside;  // loads made with no engine (tools)
    return Engine::HasCurrent() ? Engine::Current().assetCache() : outside;
}
}  // namespace

// Built on first use, so a registration made during static initialisation still finds the map
// constructed.
std::unordered_map<std::type_index, Assets::ErasedLoader>& Assets::loaders() {
    static std::unordered_map<std::type_index, ErasedLoader> l;
    return l;
}

std::string Assets::FullPath(const std::string& contentPath) {
    std::string dir = Engine::HasCurrent() ? Engine::Current().config().contentDir : std::string("content");
    if (dir.empty()) dir = "content";
    return dir + "/" + contentPath;
}

bool Assets::Exists(const std::string& contentPath) {
    std::error_code ec;
    return CheckContentPath(contentPath).empty() && std::filesystem::is_regular_file(FullPath(contentPath), ec);
}

std::string Assets::CheckContentPath(const std::string& contentPath) {
    namespace fs = std::filesystem;
    const std::string shown = "asset path \"" + contentPath + "\"";
    if (contentPath.empty()) return shown + " is empty";
    const fs::path path(contentPath);
    if (path.is_absolute() || contentPath.front() == '/' || contentPath.front() == '\\')
        return shown + " is absolute; content paths are relative to the content folder";
    for (const fs::path& part : path)
        if (part == "..") return shown + " leaves the content folder";
    // A link inside the content folder may still point out of it.
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists, so a path to a missing
    // file can be compared too.
    const fs::path root = fs::weakly_canonical(fs::absolute(FullPath("")), ec);
    const fs::path target = fs::weakly_canonical(fs::absolute(FullPath(contentPath)), ec);
    if (ec) return {};
    // Whole elements are compared: with root /g/content, the target /g/content2/a.wav fails at the
    // third element, though a plain text prefix would match.
    auto r = root.begin(), t = target.begin();
    for (; r != root.end() && !r->empty(); ++r, ++t)
        if (t == target.end() || *r != *t) return shown + " leads out of the content folder (through a link)";
    return {};
}

std::string Assets::DisplayPath(const std::string& contentPath) {
    std::string dir = Engine::HasCurrent() ? Engine::Current().config().contentDir : std::string("content");
    std::string base = std::filesystem::path(dir).lexically_normal().filename().string();
    // A trailing slash leaves the filename empty: "game/content/" takes "content" from its parent
    // path.
    if (base.empty()) base = std::filesystem::path(dir).lexically_normal().parent_path().filename().string();
    return (base.empty() ? std::string("content") : base) + "/" + contentPath;
}

std::shared_ptr<void> Assets::LoadErased(std::type_index type, const std::string& contentPath) {
    auto& c = cache();
    auto key = std::make_pair(type, contentPath);
    // A hit returns before the loader and path checks, so assets stored through PutErased need
    // neither.
    if (auto it = c.byPath.find(key); it != c.byPath.end()) return it->second;
    auto l = loaders().find(type);
    if (l == loaders().end()) throw ContentError("no loader for the asset \"" + contentPath + "\"");
    if (std::string why = CheckContentPath(contentPath); !why.empty()) throw ContentError(why);
    std::shared_ptr<void> asset = l->second(contentPath, FullPath(contentPath));
    if (!asset) throw ContentError("cannot load \"" + contentPath + "\"");
    // Stored only after the loader succeeds, so a failed load is tried again on the next call.
    c.byPath[key] = asset;
    c.paths[asset.get()] = contentPath;
    return asset;
}

void Assets::PutErased(std::type_index type, const std::string& contentPath, std::shared_ptr<void> asset) {
    auto& c = cache();
    // Must come before the move below, which empties the pointer.
    c.paths[asset.get()] = contentPath;
    c.byPath[std::make_pair(type, contentPath)] = std::move(asset);
}

// The result refers into the cache; copy it if it must outlive ClearCache.
const std::string& Assets::PathOf(const void* asset) {
    static const std::string kNone;
    auto& p = cache().paths;
    auto it = p.find(asset);
    return it == p.end() ? kNone : it->second;
}

void Assets::ClearCache() {
    cache().byPath.clear();
    cache().paths.clear();
}

}  // namespace engine
