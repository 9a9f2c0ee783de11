// Marks an object's geometry as static input of its scene's nav-mesh, with the area it makes.
// Read only when the nav-mesh is built (scene load or first query); it does nothing per frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/navigation/NavMeshGeometry.h"

namespace engine {

// Where a source's triangles come from; each kind is served by one registered provider.
enum class NavSourceGeometry : uint8_t {
    Box,        // the source's own box (size, center), so level blocks need no other module
    Colliders,  // the object's physics colliders
    Meshes,     // the object's render meshes
};

class NavMeshSource : public Component {
public:
    NavArea area = NavArea::Walkable;
    NavSourceGeometry geometry = NavSourceGeometry::Box;
    Vector3 size{1, 1, 1};    // box edge lengths in local units, each >= 0 (Box only)
    Vector3 center{0, 0, 0};  // box centre in local units (Box only)

    void OnEnable() override;

    FIELDS(NavMeshSource, area, geometry, size, center)
};

}  // namespace engine

ENUM_NAMES(engine::NavSourceGeometry, Box, Colliders, Meshes)
