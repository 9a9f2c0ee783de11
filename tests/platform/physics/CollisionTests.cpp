/*
 * Drops balls on a static floor and checks which contacts are reported, and which are suppressed
 * by ignored pairs, by layers or by destruction. The shared scene appends each callback to the
 * calls list as "receiver collide other", and a log component keeps the last Collision for closer
 * checks. Filters are set before the fall as well as during contact, and the ball's height then
 * tells whether the floor still holds it.
 */
#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

class CollisionTest : public PhysicsTest {};

TEST_F(CollisionTest, FallingBallReportsOneCollisionEnterOnBothSidesWithContacts) {
    BoxCollider* floor = Floor();
    SphereCollider* ball = Ball("Ball", {0, 2, 0}, 0.5f);
    Step(100);
    // Comparing the whole list fixes the order and also proves that lying on the floor for the
    // remaining steps adds no second enter.
    EXPECT_EQ(calls, (std::vector<std::string>{"Floor collide Ball", "Ball collide Floor"}));
    const Collision& seenByBall = ball->gameObject().GetComponent<CallbackLog>()->lastCollision;
    EXPECT_EQ(seenByBall.collider, floor);
    // The floor has a collider but no body.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    ASSERT_GE(seenByBall.contactCount, 1);
    EXPECT_NEAR(seenByBall.GetContact(0).normal.y, 1.f, 1e-3);  // from the floor towards the ball
    EXPECT_NEAR(seenByBall.GetContact(0).point.y, 0.f, 0.05f);
    EXPECT_EQ(seenByBall.GetContact(0).thisCollider, ball);
    // It fell 1.5 units: about 5.4 m/s downwards when it touched.
    EXPECT_NEAR(seenByBall.relativeVelocity.y, -5.4f, 0.3f);
    // The same contact seen from the other side: normal and relative velocity change sign.
    const Collision& seenByFloor = floor->gameObject().GetComponent<CallbackLog>()->lastCollision;
    EXPECT_EQ(seenByFloor.rigidbody, BodyOf(ball));
    EXPECT_NEAR(seenByFloor.GetContact(0).normal.y, -1.f, 1e-3);
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, 5.4f, 0.3f);
    // Resting on the floor.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
}

TEST_F(CollisionTest, IgnoredPairPassesThroughWithoutReports) {
    BoxCollider* floor = Floor();
    SphereCollider* ball = Ball("Ball", {0, 2, 0}, 0.5f);
    world().IgnoreCollision(*ball, *floor);
    // Asked in the opposite order, since an ignored pair has no first or second.
    EXPECT_TRUE(world().GetIgnoreCollision(*floor, *ball));
    Step(50);
    EXPECT_TRUE(calls.empty());
    EXPECT_LT(ball->transform().position().y, -1.f);
}

TEST_F(CollisionTest, IgnoringAPairInContactLetsItGoAndUnignoringStopsItAgain) {
    BoxCollider* floor = Floor();
    SphereCollider* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f);
    Step(10);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    Physics::IgnoreCollision(*ball, *floor);
    // In 0.2 s the ball falls only about 0.2 m from rest, just enough for the bound of 0.3; fewer
    // steps would fail.
    Step(10);
    EXPECT_LT(ball->transform().position().y, 0.3f);
    // Back on: a second ball on the same floor still rests, the first one stays ignored.
    SphereCollider* other = Ball("Other", {5, 0.5f, 0}, 0.5f);
    Step(10);
    EXPECT_NEAR(other->transform().position().y, 0.5f, 0.02f);
    Physics::IgnoreCollision(*ball, *floor, false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(*ball, *floor));
}

TEST_F(CollisionTest, DestroyedColliderTakesItsIgnoredPairsAlong) {
    BoxCollider* floor = Floor();
    for (int i = 0; i < 3; ++i) {
        SphereCollider* shot = Ball("Shot", {float(i), 2, 0}, 0.1f);
        world().IgnoreCollision(*shot, *floor);
        // Stays at one in each round only if the previous round's pair went away with its
        // collider.
        EXPECT_EQ(world().ignoredPairCount(), 1);
        scene().Destroy(&shot->gameObject());
        Step();
        EXPECT_EQ(world().ignoredPairCount(), 0);
    }
}

TEST_F(CollisionTest, LayersThatDoNotCollideFallThrough) {
    world().IgnoreLayerCollision(8, 0);
    EXPECT_TRUE(world().GetIgnoreLayerCollision(0, 8));
    Floor();
    SphereCollider* loose = Ball("Loose", {0, 1, 0}, 0.5f, true, 8);
    SphereCollider* normal = Ball("Normal", {3, 1, 0}, 0.5f, true, 0);
    Step(50);
    EXPECT_LT(loose->transform().position().y, -1.f);
    EXPECT_NEAR(normal->transform().position().y, 0.5f, 0.02f);
}

TEST_F(CollisionTest, LayerChangedAtRunTimeTakesEffect) {
    world().IgnoreLayerCollision(8, 0);
    Floor();
    SphereCollider* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f);
    Step(10);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    // A plain field write with no call to the world, which has to notice the new layer by itself
    // while the ball is resting.
    ball->gameObject().layer = 8;
    Step(10);
    EXPECT_LT(ball->transform().position().y, 0.3f);
}

// Destroys whatever hits it, at once.
class Breaker : public Component {
public:
    // The other object is gone while the contact is still being reported, so the code that
    // delivers it must not touch that object afterwards.
    void OnCollisionEnter(Collision& c) override { scene().DestroyImmediate(c.gameObject); }
    FIELDS(Breaker)
};

TEST_F(CollisionTest, CallbackMayDestroyTheOtherObjectAtOnce) {
    Floor()->gameObject().AddComponent<Breaker>();
    Ball("Egg", {0, 1, 0}, 0.5f);
    Step(50);
    EXPECT_EQ(scene().Find("Egg"), nullptr);
    // Only the floor's report is counted; whether the egg still hears of the hit is left open.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Floor collide Egg"), 1);
    // The egg had the only body, as the floor is just a collider.
    EXPECT_EQ(world().bodyCount(), 0);
}

}  // namespace
}  // namespace physics_test
