/*
 * Builds six primitive meshes on the CPU as vertex and index lists. A builder starts an empty
 * Mesh, appends corners with AddVertex, joins them with AddTriangle and ends in Finish. The round
 * shapes describe their outline as profile points, which Revolve sweeps around Y, and Cap closes
 * the flat ends. AddTriangle reads positions and normals back from the mesh, so vertices must be
 * appended before the triangles that use them, and it settles the winding, so builders may list
 * corners in either order.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine::Primitives {
namespace {

// Front faces wind clockwise as seen from outside (the renderer's convention); triangles whose
// geometric normal disagrees with their vertices' normals are flipped so every builder stays simple.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    Vector3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    Vector3 want = m.normals[a] + m.normals[b] + m.normals[c];
    // The cross product's length is twice the triangle's area, so this drops areas below about
    // 5e-8. Rounding can leave the ring at a sphere's lower pole slightly off zero radius, which a
    // test against exactly zero would miss.
    if (glm::dot(face, face) < 1e-14f) return;  // degenerate (poles of a sphere)
    if (glm::dot(face, want) < 0.f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return uint32_t(m.vertices.size() - 1);
}

// A surface of revolution around Y from a profile of (radius, y, normal in the radius-y plane).
struct ProfilePoint {
    float radius, y;
    Vector2 normal;
    float v;  // texture coordinate along the profile
};
// Rings are appended to what the mesh already holds, hence base. Each ring has segments + 1
// vertices: the last repeats the first position with u = 1 instead of 0, so the texture does not
// run backwards across the seam.
void Revolve(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    uint32_t base = uint32_t(m.vertices.size());
    for (size_t j = 0; j < profile.size(); ++j) {
        for (int i = 0; i <= segments; ++i) {
            float a = 2.f * Mathf::PI * float(i) / float(segments);
            float c = std::cos(a), s = std::sin(a);
            const ProfilePoint& p = profile[j];
            AddVertex(m, {p.radius * c, p.y, p.radius * s},
                      glm::normalize(Vector3(p.normal.x * c, p.normal.y, p.normal.x * s)),
                      {float(i) / float(segments), p.v});
        }
    }
    uint32_t row = uint32_t(segments + 1);
    for (size_t j = 0; j + 1 < profile.size(); ++j)
        for (int i = 0; i < segments; ++i) {
            // With 4 segments a row is 5 vertices, so from base 0, ring 1 and column 2 give a = 7,
            // b = 8, c = 12, d = 13.
            uint32_t a = base + uint32_t(j) * row + uint32_t(i), b = a + 1, c = a + row, d = c + 1;
            AddTriangle(m, a, b, d);
            AddTriangle(m, a, d, c);
        }
}

// The disc has its own rim vertices with a vertical normal instead of sharing those of the side,
// which keeps the edge hard in lighting. 24 segments add 26 vertices and 24 triangles.
void Cap(Mesh& m, float radius, float y, float ny, int segments) {
    uint32_t centre = AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    uint32_t first = uint32_t(m.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        float a = 2.f * Mathf::PI * float(i) / float(segments);
        float c = std::cos(a), s = std::sin(a);
        AddVertex(m, {radius * c, y, radius * s}, {0, ny, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int i = 0; i < segments; ++i) AddTriangle(m, centre, first + uint32_t(i), first + uint32_t(i) + 1);
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, const char* name) {
    m->name = name;
    m->Apply();
    return m;
}

// Three is the fewest segments that enclose an area, and the lower bound also keeps the divisions
// by segments away from zero.
int ClampSegments(int s) { return std::clamp(s, 3, 256); }

}  // namespace

std::shared_ptr<Mesh> Box(const Vector3& size) {
    auto m = std::make_shared<Mesh>();
    Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // The up axis must not be parallel to n, or the cross product would vanish, so the top and
        // bottom faces use Z. Faces share no vertices because each needs its own normal. For size
        // (2, 4, 6) the +X face has c = (1, 0, 0), du = (0, 0, 3) and dv = (0, 2, 0).
        Vector3 v = std::fabs(n.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        Vector3 u = glm::cross(n, v);  // right-hand side as seen from outside the face
        Vector3 c = n * h, du = u * h, dv = v * h;
        uint32_t a = AddVertex(*m, c - du - dv, n, {0, 0});
        uint32_t b = AddVertex(*m, c - du + dv, n, {0, 1});
        uint32_t d = AddVertex(*m, c + du + dv, n, {1, 1});
        uint32_t e = AddVertex(*m, c + du - dv, n, {1, 0});
        AddTriangle(*m, a, b, d);
        AddTriangle(*m, a, d, e);
    }
    return Finish(m, "Box");
}

std::shared_ptr<Mesh> Sphere(float radius, int segments) {
    segments = ClampSegments(segments);
    auto m = std::make_shared<Mesh>();
    std::vector<ProfilePoint> profile;
    // 24 segments give 12 bands of 15 degrees, the same step as around Y. At least two are needed,
    // since a single band would join pole to pole with no area.
    int rings = std::max(2, segments / 2);
    for (int j = 0; j <= rings; ++j) {
        float t = Mathf::PI * float(j) / float(rings);  // 0 at the top
        Vector2 n(std::sin(t), std::cos(t));
        profile.push_back({radius * n.x, radius * n.y, n, 1.f - float(j) / float(rings)});
    }
    Revolve(*m, profile, segments);
    return Finish(m, "Sphere");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments) {
    segments = ClampSegments(segments);
    // A smaller height would make half negative and push the hemispheres through each other. At
    // exactly twice the radius half is 0 and the shape is a sphere.
    height = std::max(height, 2.f * radius);
    auto m = std::make_shared<Mesh>();
    float half = height * 0.5f - radius;  // centre of each hemisphere
    std::vector<ProfilePoint> profile;
    int rings = std::max(2, segments / 4);
    for (int j = 0; j <= rings; ++j) {
        float t = 0.5f * Mathf::PI * float(j) / float(rings);
        Vector2 n(std::sin(t), std::cos(t));
        profile.push_back({radius * n.x, half + radius * n.y, n, 0});
    }
    // The equator is listed again, now at -half, so the band between the two equal rings forms the
    // straight wall. When half is 0 that band has no area and AddTriangle drops it.
    for (int j = 0; j <= rings; ++j) {
        float t = 0.5f * Mathf::PI + 0.5f * Mathf::PI * float(j) / float(rings);
        Vector2 n(std::sin(t), std::cos(t));
        profile.push_back({radius * n.x, -half + radius * n.y, n, 0});
    }
    for (auto& p : profile) p.v = 0.5f + p.y / height;
    Revolve(*m, profile, segments);
    return Finish(m, "Capsule");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    segments = ClampSegments(segments);
    auto m = std::make_shared<Mesh>();
    float h = height * 0.5f;
    Revolve(*m, {{radius, h, {1, 0}, 1}, {radius, -h, {1, 0}, 0}}, segments);
    Cap(*m, radius, h, 1, segments);
    Cap(*m, radius, -h, -1, segments);
    return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
    segments = ClampSegments(segments);
    auto m = std::make_shared<Mesh>();
    float h = height * 0.5f;
    // Perpendicular to the side, which runs along (radius, -height) in the profile plane. Radius
    // 0.5 and height 1 give about (0.894, 0.447).
    Vector2 n = glm::normalize(Vector2(height, radius));
    // The tip is a ring of zero radius so each side keeps its own normal.
    Revolve(*m, {{0, h, n, 1}, {radius, -h, n, 0}}, segments);
    Cap(*m, radius, -h, -1, segments);
    return Finish(m, "Cone");
}

std::shared_ptr<Mesh> Plane(const Vector2& size) {
    auto m = std::make_shared<Mesh>();
    Vector3 n(0, 1, 0);
    float x = size.x * 0.5f, z = size.y * 0.5f;
    uint32_t a = AddVertex(*m, {-x, 0, -z}, n, {0, 0});
    uint32_t b = AddVertex(*m, {-x, 0, z}, n, {0, 1});
    uint32_t c = AddVertex(*m, {x, 0, z}, n, {1, 1});
    uint32_t d = AddVertex(*m, {x, 0, -z}, n, {1, 0});
    AddTriangle(*m, a, b, c);
    AddTriangle(*m, a, c, d);
    return Finish(m, "Plane");
}

}  // namespace engine::Primitives
