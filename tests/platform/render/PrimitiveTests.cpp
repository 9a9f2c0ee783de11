/*
 * Checks that built-in meshes come out closed, correctly wound and of the requested size, and that
 * a model file gives the same box back. A parameterised test runs one set of checks over five
 * solid shapes, each made anew through a function pointer, while the flat plane has a test of its
 * own. The winding check is shared between the solids and the loaded crate. A last test covers how
 * a bounding box grows under rotation.
 */
#include "RenderTestScene.h"
#include "platform/render/Model.h"
#include "platform/render/Primitives.h"

namespace render_test {
namespace {

using namespace engine;

// Every front face must wind clockwise seen from outside — cross(b - a, c - a) points outwards —
// or back-face culling would hide it.
int InwardFaces(const Mesh& m, Vector3 centre = Vector3(0)) {
    // Stays zero for a mesh without indices, so callers wanting proof of outward faces must also
    // know that the mesh has some.
    int inward = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vector3 &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        Vector3 n = glm::cross(b - a, c - a);
        // The line from the centre to the triangle's middle stands in for outwards, which holds
        // for convex shapes around that centre. A degenerate triangle has a zero normal and counts
        // as inward too.
        if (glm::dot(n, (a + b + c) / 3.f - centre) <= 0.f) ++inward;
    }
    return inward;
}

struct PrimitiveCase {
    const char* what;
    std::shared_ptr<Mesh> (*make)();
    Vector3 extents;
};

class PrimitiveTable : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTable, IsClosedAroundTheOriginWithOutwardFacesAndTheGivenSize) {
    auto m = GetParam().make();
    ASSERT_FALSE(m->indices.empty());
    EXPECT_EQ(m->indices.size() % 3, 0u);
    EXPECT_EQ(InwardFaces(*m), 0);
    EXPECT_EQ(m->normals.size(), m->vertices.size());
    EXPECT_EQ(m->uv.size(), m->vertices.size());
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(m->bounds().center[k], 0.f, 1e-4);
        // Extents are half sizes: a box of 2 by 1 by 3 gives 1, 0.5 and 1.5, and a capsule of
        // height 2 gives 1 with its caps included.
        EXPECT_NEAR(m->bounds().extents[k], GetParam().extents[k], 1e-3);
    }
    for (const Vector3& n : m->normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveTable,
    ::testing::Values(PrimitiveCase{"Box", [] { return Primitives::Box({2, 1, 3}); }, {1, 0.5f, 1.5f}},
                      PrimitiveCase{"Sphere", [] { return Primitives::Sphere(0.5f, 16); }, {0.5f, 0.5f, 0.5f}},
                      PrimitiveCase{"Capsule", [] { return Primitives::Capsule(0.5f, 2.f, 16); }, {0.5f, 1.f, 0.5f}},
                      PrimitiveCase{"Cylinder", [] { return Primitives::Cylinder(0.5f, 2.f, 16); }, {0.5f, 1.f, 0.5f}},
                      PrimitiveCase{"Cone", [] { return Primitives::Cone(0.5f, 1.f, 16); }, {0.5f, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Primitives, PlaneFacesUp) {
    auto m = Primitives::Plane({4, 2});
    ASSERT_EQ(m->indices.size(), 6u);
    for (size_t i = 0; i < 6; i += 3) {
        Vector3 n = glm::cross(m->vertices[m->indices[i + 1]] - m->vertices[m->indices[i]],
                               m->vertices[m->indices[i + 2]] - m->vertices[m->indices[i]]);
        EXPECT_GT(n.y, 0.f);
    }
    EXPECT_NEAR(m->bounds().extents.x, 2.f, 1e-5);
    EXPECT_NEAR(m->bounds().extents.z, 1.f, 1e-5);
}

TEST(Primitives, ModelFileRoundTripKeepsWindingHandednessAndTextureOrientation) {
    // The crate in the fixture was written from Primitives::Box; loading mirrors it back.
    auto model = Model::Load(testkit::FixturePath("render/models/Crate.gltf"));
    ASSERT_EQ(model->meshes.size(), 1u);
    const Mesh& m = *model->meshes[0];
    EXPECT_EQ(InwardFaces(m), 0);
    auto box = Primitives::Box();
    ASSERT_EQ(m.vertices.size(), box->vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        // Compared index by index, so a loader that reorders vertices fails even when the shape is
        // the same.
        EXPECT_NEAR(glm::distance(m.vertices[i], box->vertices[i]), 0.f, 1e-5) << i;
        EXPECT_NEAR(glm::distance(m.normals[i], box->normals[i]), 0.f, 1e-5) << i;
        EXPECT_NEAR(glm::distance(m.uv[i], box->uv[i]), 0.f, 1e-5) << i;
    }
    ASSERT_EQ(model->nodes.size(), 1u);
    EXPECT_NEAR(model->nodes[0].position.y, 0.5f, 1e-6);
}

TEST(Bounds, TransformedBoxHoldsTheRotatedCorners) {
    Bounds b{{0, 0, 0}, {1, 1, 1}};
    Matrix4 m = glm::mat4_cast(Quat::Euler(0, 45, 0));
    m[3] = Vector4(10, 0, 0, 1);
    Bounds w = b.Transformed(m);
    EXPECT_NEAR(w.center.x, 10.f, 1e-5);
    // A half size of 1 turned by 45 degrees reaches cos 45 + sin 45, about 1.414, along x and z,
    // while y lies on the axis and keeps 1.
    EXPECT_NEAR(w.extents.x, std::sqrt(2.f), 1e-5);
    EXPECT_NEAR(w.extents.y, 1.f, 1e-5);
    EXPECT_NEAR(w.extents.z, std::sqrt(2.f), 1e-5);
}

}  // namespace
}  // namespace render_test
