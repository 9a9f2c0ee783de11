// Primitive meshes (box, sphere, capsule, cylinder, cone, plane) for generated content and debugging.
// All are centred on the origin, +Y up, with outward normals and 0..1 texture coordinates.
#pragma once

#include <memory>

#include "platform/render/Mesh.h"

namespace engine::Primitives {

std::shared_ptr<Mesh> Box(const Vector3& size = {1, 1, 1});                 // metres, each > 0
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24);        // segments 3..256
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.f, int segments = 24);  // height >= 2 r
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.f, int segments = 24);
std::shared_ptr<Mesh> Plane(const Vector2& size = {10, 10});                 // in XZ, facing +Y

}  // namespace engine::Primitives
