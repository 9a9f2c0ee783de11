// The on-disk cache of built nav-meshes, in the data directory, keyed by a digest of the build's
// input geometry and settings. Read and written when a scene's nav-mesh is made, never per frame.
#pragma once

#include <optional>
#include <string>

#include "platform/navigation/NavMeshBuilder.h"

namespace engine {

class NavMeshCache {
public:
    // Hex SHA-256 of everything a build depends on: geometry, areas, settings, format.
    static std::string Key(const NavMeshGeometry& geometry, const NavMeshSettings& settings);
    // The cache file of a scene: DIR/navmesh/<scene name made file-safe>.navmesh.
    static std::string PathFor(const std::string& dataDir, const std::string& sceneName);

    // The stored mesh when the file exists and was made from the same key. A file that is damaged
    // is reported (`problem` gets the reason) and ignored; a missing or stale one is not a problem.
    static std::optional<NavMeshData> Load(const std::string& path, const std::string& key, std::string& problem);
    // Replaces the file atomically (temporary file + rename); false with `problem` set on failure.
    static bool Save(const std::string& path, const std::string& key, const NavMeshData& data, std::string& problem);
};

}  // namespace engine
