// Assets by content path (models, clips, textures, sounds, controllers, templates): each kind has a
// loader that a module registers once for the process; loads are cached by path in the Engine.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

// Bad content: the loader turns it into the log line that names file, object, component and field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loaded assets by (type, content path), and the path of each: owned by the Engine, so a test's
// engine starts and ends with its own.
struct AssetCache {
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> byPath;
    std::unordered_map<const void*, std::string> paths;
};

class Assets {
public:
    // loader(contentPath, fullPath) returns the asset or throws ContentError with the reason.
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& contentPath, const std::string& fullPath)>;

    template <class T>
    static void RegisterLoader(Loader<T> loader) {
        loaders()[std::type_index(typeid(T))] = [loader](const std::string& c, const std::string& f) {
            return std::static_pointer_cast<void>(loader(c, f));
        };
    }
    template <class T>
    static bool HasLoader() { return loaders().count(std::type_index(typeid(T))) != 0; }

    // Loads (or returns the cached) asset of type T; throws ContentError when missing or bad.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& contentPath) {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), contentPath));
    }
    // Registers an asset made in code under a path (generated content, tests).
    template <class T>
    static void Put(const std::string& contentPath, std::shared_ptr<T> asset) {
        PutErased(std::type_index(typeid(T)), contentPath, std::static_pointer_cast<void>(asset));
    }
    static const std::string& PathOf(const void* asset);  // empty when not loaded through Assets
    static std::string FullPath(const std::string& contentPath);
    static bool Exists(const std::string& contentPath);
    // Why a path from data may not be read (empty when it may): content paths stay inside the
    // content folder, so no scene or template can make the game read other files.
    static std::string CheckContentPath(const std::string& contentPath);
    // The path shown in error lines: "content/scenes/GamePlay.json".
    static std::string DisplayPath(const std::string& contentPath);
    static void ClearCache();

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string&, const std::string&)>;
    static std::unordered_map<std::type_index, ErasedLoader>& loaders();
    static std::shared_ptr<void> LoadErased(std::type_index type, const std::string& contentPath);
    static void PutErased(std::type_index type, const std::string& contentPath, std::shared_ptr<void> asset);
};

}  // namespace engine
