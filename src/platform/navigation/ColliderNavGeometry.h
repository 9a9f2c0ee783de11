// Nav-mesh input from physics colliders: the triangles of a source object's solid colliders, read
// while the nav-mesh is built.
#pragma once

#include "platform/navigation/NavMeshSource.h"

namespace engine {

// Appends the world-space triangles of every enabled, non-trigger collider on the source's object:
// boxes and meshes exactly, spheres and capsules as the boxes around them.
void AppendColliderGeometry(const NavMeshSource& source, NavMeshGeometry& out);

}  // namespace engine
