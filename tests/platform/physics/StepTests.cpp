// What one fixed step does to bodies that touch nothing, to bodies asleep, and with static colliders
// that game code moves between steps: free bodies fall and turn as gravity, forces and torques say
// while others in the same step lie on the floor; a sleeping body moved, pushed or turned by code
// goes on from there; a moved static collider is met (by bodies, rays, triggers and ignored pairs)
// only where it now is; a ball's broadphase bounds are the ones Bullet's own update computes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <btBulletDynamicsCommon.h>

#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

class StepTest : public PhysicsTest {
protected:
    // Steps until the body falls asleep (Bullet puts resting bodies to sleep after 2 s).
    void StepUntilAsleep(Rigidbody* rb) {
        for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) Step();
        ASSERT_TRUE(rb->IsSleeping());
    }
};

TEST_F(StepTest, BodiesTouchingNothingMoveAsGravityForcesAndTorquesSayBesideOnesInContact) {
    Floor();
    SphereCollider* resting = Ball("Resting", {-6, 0.5f, 0}, 0.5f);
    SphereCollider* falling = Ball("Falling", {0, 50, 0}, 0.5f);
    SphereCollider* held = Ball("Held", {4, 50, 0}, 0.5f);      // pushed up by half its weight
    SphereCollider* spun = Ball("Spun", {8, 50, 0}, 0.5f);      // no gravity, a steady torque about y
    SphereCollider* thrown = Ball("Thrown", {12, 50, 0}, 0.5f); // no gravity, thrown sideways
    for (SphereCollider* c : {falling, held, spun, thrown}) {
        BodyOf(c)->drag = 0.f;
        BodyOf(c)->angularDrag = 0.f;
    }
    BodyOf(spun)->useGravity = false;
    BodyOf(thrown)->useGravity = false;
    BodyOf(thrown)->SetVelocity({3, 0, 0});
    const float g = -world().gravity().y;
    ASSERT_GT(g, 1.f);
    Step(5);  // the resting ball settles into its contact
    const Vector3 heldFrom = held->transform().position();
    const Vector3 fallingFrom = falling->transform().position();
    const Vector3 fallingVelocity = BodyOf(falling)->velocity();
    const float thrownFrom = thrown->transform().position().x;
    const int n = 40;
    for (int i = 0; i < n; ++i) {
        BodyOf(held)->AddForce({0, 0.5f * g, 0});  // mass 1: half of gravity, upward
        BodyOf(spun)->AddTorque({0, 0.1f, 0});
        Step();
    }
    // Velocity grows by a·dt each step and the position moves by the new velocity, so after n steps
    // the drop is a·dt²·n(n+1)/2 beyond what the starting velocity carries.
    const float steps = float(n) * (float(n) + 1.f) / 2.f;
    const float fall = fallingVelocity.y * kStep * n - g * kStep * kStep * steps;
    EXPECT_NEAR(falling->transform().position().y - fallingFrom.y, fall, 2e-3f);
    EXPECT_NEAR(BodyOf(falling)->velocity().y, fallingVelocity.y - g * kStep * n, 1e-3f);
    EXPECT_NEAR(BodyOf(held)->velocity().y - BodyOf(falling)->velocity().y, 0.5f * g * kStep * n, 1e-3f);
    EXPECT_LT(held->transform().position().y, heldFrom.y);
    // A solid ball's moment of inertia is 2/5·m·r²: 0.1 kg·m² / s·² gives 1 rad/s² here.
    EXPECT_NEAR(BodyOf(spun)->angularVelocity().y, 0.1f / (0.4f * 0.25f) * kStep * n, 1e-3f);
    EXPECT_NEAR(spun->transform().position().y, 50.f, 1e-4f);
    EXPECT_NEAR(thrown->transform().position().x - thrownFrom, 3.f * kStep * n, 1e-3f);
    EXPECT_NEAR(thrown->transform().position().y, 50.f, 1e-4f);
    EXPECT_NEAR(resting->transform().position().y, 0.5f, 0.02f);
}

TEST_F(StepTest, SleepingBodyMovedPushedOrTurnedByCodeGoesOnFromThere) {
    Floor();
    SphereCollider* moved = Ball("Moved", {0, 0.5f, 0}, 0.5f);
    SphereCollider* pushed = Ball("Pushed", {6, 0.5f, 0}, 0.5f);
    BoxCollider* turned = Box("Turned", {-6, 0.5f, 0}, {1, 1, 1});
    turned->gameObject().AddComponent<Rigidbody>()->interpolation = RigidbodyInterpolation::Interpolate;
    Rigidbody* turnedBody = BodyOf(turned);
    StepUntilAsleep(BodyOf(moved));
    StepUntilAsleep(BodyOf(pushed));
    StepUntilAsleep(turnedBody);
    Step(10);  // asleep for a while: nothing about them changes from step to step

    moved->transform().SetPosition({0, 3.5f, 0});
    BodyOf(pushed)->SetVelocity({2, 0, 0});
    turned->transform().SetRotation(Quat::Euler(0, 45, 0));
    Step();
    EXPECT_GT(moved->transform().position().y, 3.3f);  // falls from where it was put
    EXPECT_GT(pushed->transform().position().x, 6.f + 0.02f);
    Step(100);
    EXPECT_NEAR(moved->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(moved->transform().position().x, 0.f, 1e-2f);
    EXPECT_GT(pushed->transform().position().x, 6.5f);
    // The turned box lies where it lay, turned: a ray along x meets its edge, half a diagonal from its
    // centre, instead of a face half an edge away.
    EXPECT_NEAR(turned->transform().position().x, -6.f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(turned->transform().rotation(), Quat::Euler(0, 45, 0)), 0.f, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({-10, 0.5f, 0}, {1, 0, 0}, hit, 10, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, turned);
    EXPECT_NEAR(hit.distance, 4.f - std::sqrt(0.5f), 2e-2f);
}

TEST_F(StepTest, StaticColliderMovedBetweenStepsIsMetOnlyWhereItNowIs) {
    Floor();
    // A platform and a trigger zone, both static, and balls that will fall on their old and new places.
    BoxCollider* platform = Box("Platform", {0, 5, 0}, {3, 1, 3});
    BoxCollider* zone = Box("Zone", {0, 10, 20}, {3, 3, 3}, true);
    SphereCollider* oldPlace = Ball("OldPlace", {0, 8, 0}, 0.5f);
    SphereCollider* newPlace = Ball("NewPlace", {10, 8, 0}, 0.5f);
    SphereCollider* ghost = Ball("Ghost", {10, 8, 2}, 0.5f);  // ignores the platform
    SphereCollider* diver = Ball("Diver", {0, 14, 20}, 0.5f);
    world().IgnoreCollision(*ghost, *platform);
    Step();
    platform->transform().SetPosition({10, 5, 1});
    zone->transform().SetPosition({10, 3, 20});
    diver->transform().SetPosition({10, 14, 20});
    Step(150);
    EXPECT_NEAR(oldPlace->transform().position().y, 0.5f, 0.02f);  // down to the floor
    EXPECT_NEAR(newPlace->transform().position().y, 6.f, 0.02f);   // on the platform's top
    EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.02f);     // through it
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({0, 20, 0}, {0, -1, 0}, hit, 30, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, oldPlace);
    ASSERT_TRUE(world().Raycast({11, 20, 1}, {0, -1, 0}, hit, 30, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, platform);
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
    // The diver fell through the zone at its new place (entered and left it), never near the old one.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Zone enter Diver"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Zone exit Diver"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Ghost collide Platform"), 0);
    EXPECT_GE(std::count(calls.begin(), calls.end(), "NewPlace collide Platform"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "OldPlace collide Platform"), 0);
}

// The step files each ball under bounds it works out itself; Bullet's general update, run on the
// same poses, must find the very same bits: for balls falling (their predicted place widens the
// bounds), resting on the floor, under continuous collision, kinematic and scaled.
TEST_F(StepTest, BallBoundsAreTheOnesBulletsOwnUpdateComputes) {
    Floor();
    std::vector<SphereCollider*> balls;
    for (int i = 0; i < 6; ++i) balls.push_back(Ball("Ball", {i * 2.f, 0.5f + 3.f * float(i % 2), 0}, 0.5f));
    BodyOf(balls[1])->SetVelocity({4, -20, 1});
    BodyOf(balls[2])->collisionDetectionMode = CollisionDetectionMode::Continuous;
    BodyOf(balls[2])->SetVelocity({0, -30, 0});
    BodyOf(balls[3])->isKinematic = true;
    balls[4]->transform().SetLocalScale({2, 2, 2});
    Step(3);
    // Mid-step poses: the place each ball was at and the place it was predicted to reach.
    for (SphereCollider* c : balls) {
        btCollisionObject* o = PhysicsWorld::BulletObjectOf(*c);
        if (auto* b = btRigidBody::upcast(o); b && !b->isKinematicObject())
            b->predictIntegratedTransform(0.02f, b->getInterpolationWorldTransform());
    }
    btCollisionWorld& w = world().bullet();
    w.updateAabbs();  // the step's own bounds
    int checked = 0;
    for (SphereCollider* c : balls) {
        btCollisionObject* o = PhysicsWorld::BulletObjectOf(*c);
        ASSERT_TRUE(o && o->getBroadphaseHandle());
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        const btVector3 lo = p->m_aabbMin, hi = p->m_aabbMax;
        w.updateSingleAabb(o);
        EXPECT_EQ(std::memcmp(&lo, &p->m_aabbMin, sizeof lo), 0) << c->gameObject().name << " " << checked;
        EXPECT_EQ(std::memcmp(&hi, &p->m_aabbMax, sizeof hi), 0) << c->gameObject().name << " " << checked;
        ++checked;
    }
    // The falling ball's bounds reach below the ball: they cover where it goes this step.
    const btBroadphaseProxy* falling = PhysicsWorld::BulletObjectOf(*balls[1])->getBroadphaseHandle();
    EXPECT_LT(falling->m_aabbMin.y(), balls[1]->transform().position().y - 0.5f - 0.1f);
}

}  // namespace
}  // namespace physics_test
