// Agent sizes and voxel resolution of a scene's nav-mesh build, read from the scene file's
// settings["navigation"] when the nav-mesh is built.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

struct NavMeshSettings {
    float agentRadius = 0.5f;  // units, 0.05..20: the mesh keeps this far from walls
    float agentHeight = 2.f;   // units, 0.1..50: lower overhangs are not walkable
    float stepHeight = 0.4f;   // units, 0..20: ledges up to this height are climbed
    float maxSlope = 45.f;     // degrees, 0..89: steeper ground is not walkable
    float cellSize = 0.3f;     // units, 0.05..5: horizontal voxel size; finer is slower to build
    float cellHeight = 0.2f;   // units, 0.05..5: vertical voxel size

    // Values from a scene's "navigation" settings object; missing members keep their defaults, bad
    // ones are reported (`where` names the scene) and keep their defaults too.
    static NavMeshSettings FromJson(const nlohmann::json& navigation, const std::string& where);
};

}  // namespace engine
