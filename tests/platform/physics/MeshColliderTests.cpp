/*
 * Checks triangle mesh colliders used as static level geometry: balls rest on them, rays hit them,
 * and moving or scaling the transform carries the triangles along.
 */
#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

class MeshColliderTest : public PhysicsTest {
protected:
    // A 20 × 20 ground of two triangles at y = 0, and a ramp rising 2 units over x = 0..4.
    MeshCollider* Ground(const std::string& name, const Vector3& at) {
        GameObject* g = Make(name, at);
        auto* mesh = g->AddComponent<MeshCollider>();
        // The indices are ordered so that the cross product of each triangle's first two edges
        // points up; for 0, 2, 1 it is (0, 400, 0).
        mesh->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}, {0, 0, -2}, {4, 2, -2}, {4, 2, 2}, {0, 0, 2}},
                      {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6});
        return mesh;
    }
};

TEST_F(MeshColliderTest, BallsRestOnStaticTrianglesAndRaysHitThem) {
    MeshCollider* ground = Ground("Level", {0, 0, 0});
    SphereCollider* ball = Ball("Ball", {-5, 2, 0}, 0.5f);
    Step(100);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    // Only the ball carries a log, and lying on the mesh for many steps must still count as one
    // enter.
    EXPECT_EQ(calls, (std::vector<std::string>{"Ball collide Level"}));
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({2, 10, 0}, {0, -1, 0}, hit, 20, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_NEAR(hit.point.y, 1.f, 1e-3);  // half-way up the ramp
    // The ramp climbs 2 over 4, so its unit normal is (-1, 2, 0) / sqrt(5), with x about -0.447.
    EXPECT_NEAR(hit.normal.x, -std::sin(std::atan(0.5f)), 1e-3);
    Vector3 lo, hi;
    ASSERT_TRUE(ground->GetWorldBounds(lo, hi));
    EXPECT_NEAR(lo.x, -10.f, 0.1f);
    EXPECT_NEAR(hi.y, 2.f, 0.1f);
}

TEST_F(MeshColliderTest, MovedAndScaledMeshIsWhereItsTransformSays) {
    MeshCollider* ground = Ground("Level", {0, 0, 0});
    Step();
    ground->transform().SetPosition({100, 5, 0});
    ground->transform().SetLocalScale({1, 2, 1});
    Step();
    RaycastHit hit;
    EXPECT_FALSE(world().Raycast({2, 10, 0}, {0, -1, 0}, hit, 20, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(world().Raycast({102, 20, 0}, {0, -1, 0}, hit, 30, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    // The scale doubles heights only: the ramp at local x = 2 goes from 1 to 2, on top of the new
    // base at 5.
    EXPECT_NEAR(hit.point.y, 5.f + 2.f, 1e-3);
}

}  // namespace
}  // namespace physics_test
