// The providers that turn nav-mesh sources into triangles, one per kind of source geometry.
// Modules register theirs at start-up (physics for colliders, render for meshes); the nav-mesh
// asks them while it gathers its input.
#pragma once

#include <functional>

#include "platform/navigation/NavMeshSource.h"

namespace engine {

class Scene;

class NavMeshGeometryProviders {
public:
    // Appends the source's triangles in world space, each with `source.area`.
    using Provider = std::function<void(const NavMeshSource& source, NavMeshGeometry& out)>;

    static void Register(NavSourceGeometry kind, Provider provider);
    static const Provider* Find(NavSourceGeometry kind);

    // The input of `scene`: every enabled source on an object that is (or is about to be) active.
    // Sources whose kind has no provider are reported once each and left out.
    static void Collect(Scene& scene, NavMeshGeometry& out);
};

}  // namespace engine
