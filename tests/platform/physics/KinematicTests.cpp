/*
 * Checks that kinematic and dynamic bodies follow what code does to their transforms, shapes and
 * components, and that a body survives a scene change. The tests build a small scene with the
 * shared makers, step it so that contacts settle, make their change, and read transforms or cast
 * rays after further steps. Rays matter here because they show where physics holds a collider,
 * which a transform alone would not prove.
 */
#include "PhysicsTestScene.h"
#include "platform/core/SceneManager.h"

namespace physics_test {
namespace {

class KinematicTest : public PhysicsTest {};

TEST_F(KinematicTest, TeleportedKinematicBodyIsThereForTheNextStepAndFlingsNothing) {
    Floor();
    GameObject* door = Make("Door", {0, 1, 0});
    door->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
    door->AddComponent<Rigidbody>()->isKinematic = true;
    SphereCollider* ball = Ball("Ball", {3, 0.5f, 0}, 0.5f);
    Step(5);
    // The door now spans z 1.5 to 2.5 and the ball ends at z 0.5, so they never touch. Read as
    // motion, the jump of about 3.6 m in one 0.02 s step would be some 180 m/s.
    door->transform().SetPosition({3, 1, 2});  // beside the ball, not into it
    Step();
    RaycastHit hit;
    // Crosses the door's old place, x -0.5 to 0.5, and ends at x = 2, short of its new one, so a
    // hit would mean a stale collider.
    EXPECT_FALSE(world().Raycast({-2, 1, 0}, {1, 0, 0}, hit, 4, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(world().Raycast({3, 0.5f, -2}, {0, 0, 1}, hit, 10, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "Ball");
    ASSERT_TRUE(world().Raycast({3, 0.5f, 5}, {0, 0, -1}, hit, 10, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "Door");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3);
    EXPECT_LT(glm::length(BodyOf(ball)->velocity()), 0.05f);
    EXPECT_EQ(door->transform().position(), Vector3(3, 1, 2));
}

TEST_F(KinematicTest, MovePositionPushesDynamicBodiesInTheWay) {
    Floor();
    GameObject* pusher = Make("Pusher", {-2, 1, 0});
    pusher->AddComponent<BoxCollider>()->SetSize({1, 2, 2});
    auto* rb = pusher->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    SphereCollider* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f);
    Step(5);
    for (int i = 0; i < 50; ++i) {
        // Each target builds on the transform the last step left, so the steps must write the pose
        // back: 50 moves of 0.04 m bring the pusher from x = -2 to 0.
        rb->MovePosition(pusher->transform().position() + Vector3(0.04f, 0, 0));  // 2 m/s
        Step();
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.f, 1e-3);
    // The pusher's front face ends at x = 0.5 and the ball's radius is 0.5, so its centre must be
    // near 1 or beyond.
    EXPECT_GT(ball->transform().position().x, 0.9f);
}

TEST_F(KinematicTest, DynamicBodyMovedByCodeStaysWhereItWasPut) {
    Floor();
    SphereCollider* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f);
    Step(10);
    ball->transform().SetPosition({10, 0.5f, -4});
    Step(10);
    EXPECT_NEAR(ball->transform().position().x, 10.f, 1e-3);
    EXPECT_NEAR(ball->transform().position().z, -4.f, 1e-3);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
}

TEST_F(KinematicTest, CapsuleHeightAndCentreChangeAtRunTime) {
    Floor();
    GameObject* robot = Make("Robot", {0, 0, 0});
    auto* capsule = robot->AddComponent<CapsuleCollider>();
    capsule->SetHeight(2.f);
    capsule->SetRadius(0.3f);
    capsule->SetCenter({0, 1, 0});
    auto* rb = robot->AddComponent<Rigidbody>();
    // Keeps the capsule upright on its round end; if it tipped over, the ray heights below would
    // say nothing about its height.
    rb->constraints = FreezeRotation;
    Step(20);
    auto headAt = [&](float y) {
        RaycastHit hit;
        return world().Raycast({-2, y, 0}, {1, 0, 0}, hit, 4, Physics::AllLayers, QueryTriggerInteraction::Ignore) &&
               hit.collider == capsule;
    };
    EXPECT_TRUE(headAt(1.8f));
    // Crouch: half the height, half the centre.
    capsule->SetHeight(1.f);
    // Half the centre keeps the foot at 0.5 - 0.5 = 0 while the top drops from 2 to 1. With the
    // height alone changed, the capsule would span 0.5 to 1.5 and fall.
    capsule->SetCenter({0, 0.5f, 0});
    Step(20);
    EXPECT_FALSE(headAt(1.8f));
    EXPECT_FALSE(headAt(1.1f));
    EXPECT_TRUE(headAt(0.9f));
    EXPECT_NEAR(robot->transform().position().y, 0.f, 0.03f);  // still standing on the floor
    capsule->SetHeight(2.f);
    // Between these two calls the capsule reaches down to 0.5 - 1 = -0.5, into the floor; no step
    // runs until the centre is right again.
    capsule->SetCenter({0, 1, 0});
    Step(20);
    EXPECT_TRUE(headAt(1.8f));
    EXPECT_NEAR(robot->transform().position().y, 0.f, 0.03f);
}

TEST_F(KinematicTest, BodyAddedBeforeOrAfterItsColliderUsesIt) {
    Floor();
    GameObject* a = Make("BodyFirst", {0, 3, 0});
    a->AddComponent<Rigidbody>();
    a->AddComponent<BoxCollider>();
    GameObject* b = Make("ColliderFirst", {3, 3, 0});
    b->AddComponent<BoxCollider>();
    b->AddComponent<Rigidbody>();
    Step(100);
    EXPECT_NEAR(a->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    // Without its body the collider stays where the body left it, as static geometry.
    b->GetComponent<Rigidbody>()->SetEnabled(false);
    Step();
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({3, 5, 0}, {0, -1, 0}, hit, 10, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), b);
    EXPECT_NEAR(hit.point.y, 1.f, 0.02f);
}

TEST_F(KinematicTest, BodyKeptAcrossASceneLoadGoesOnInTheNextScene) {
    GameObject* floor = Make("Floor", {0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    SphereCollider* ball = Ball("Ball", {0, 3, 0}, 0.5f);
    DontDestroyOnLoad(*floor);
    DontDestroyOnLoad(ball->gameObject());
    // Only 0.1 s of falling, so the ball is still in the air when the scene is replaced and has to
    // land in the next one.
    Step(5);
    te.engine().scenes().CreateScene("Next");  // the old scene and its world go
    // Kept objects are looked up in the persistent scene's own physics world. The counts must be
    // right before any further step.
    PhysicsWorld& kept = te.engine().scenes().persistentScene().GetService<PhysicsWorld>();
    EXPECT_EQ(kept.bodyCount(), 1);
    EXPECT_EQ(kept.colliderCount(), 2);
    Step(100);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);  // fell on and rests on the kept floor
}

}  // namespace
}  // namespace physics_test
