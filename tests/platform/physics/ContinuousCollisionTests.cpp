// Continuous collision detection: fast small bodies stop at thin walls they would step through.
#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

class ContinuousCollisionTest : public PhysicsTest {};

TEST_F(ContinuousCollisionTest, FastBodiesPassThinWallsOnlyWhenDiscrete) {
    struct Case {
        CollisionDetectionMode mode;
        bool sphere;
        bool stops;
    } cases[] = {{CollisionDetectionMode::Discrete, true, false},
                 {CollisionDetectionMode::Continuous, true, true},
                 {CollisionDetectionMode::Discrete, false, false},
                 {CollisionDetectionMode::Continuous, false, true}};
    // A wall 10 cm thick across every lane, face at x = 9.95; each shot moves 4 m a step.
    Box("Wall", {10, 5, 0}, {0.1f, 10, 100});
    // From x = 0 a discrete shot is at 4, 8 and then 12 at the ends of its steps, so it never
    // overlaps the wall at 9.95 to 10.05 and no contact is found. Changing the speed, the step or
    // the start could put it inside the wall and spoil these cases.
    std::vector<Rigidbody*> shots;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Vector3 at(0, 5, 10.f * float(i));
        GameObject* g = Make("Shot", at);
        if (cases[i].sphere) g->AddComponent<SphereCollider>()->SetRadius(0.1f);
        else g->AddComponent<BoxCollider>()->SetSize({0.3f, 0.2f, 0.2f});
        auto* rb = g->AddComponent<Rigidbody>();
        // Keeps each shot on a straight line at the wall's mid height.
        rb->useGravity = false;
        rb->collisionDetectionMode = cases[i].mode;
        rb->SetVelocity({200, 0, 0});
        shots.push_back(rb);
    }
    Step(5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = shots[i]->position().x;
        if (cases[i].stops) EXPECT_LT(x, 10.f) << i << ": stopped in front of the wall";
        else EXPECT_GT(x, 10.1f) << i << ": stepped through";
    }
}

TEST_F(ContinuousCollisionTest, ContinuousBodiesStillPassTriggersAndIgnoredWalls) {
    Box("Zone", {10, 5, 0}, {0.1f, 10, 10}, true);
    // The zone covers z -5 to 5 and the wall z 5 to 15, so each shot has one obstacle in its lane.
    BoxCollider* wall = Box("Wall", {10, 5, 10}, {0.1f, 10, 10});
    std::vector<Rigidbody*> shots;
    for (int i = 0; i < 2; ++i) {
        SphereCollider* c = Ball("Shot", {0, 5, 10.f * float(i)}, 0.1f);
        Rigidbody* rb = BodyOf(c);
        rb->useGravity = false;
        rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
        rb->SetVelocity({200, 0, 0});
        // Only the second shot has an ignored pair; the first relies on the zone being a trigger.
        if (i == 1) world().IgnoreCollision(*c, *wall);
        shots.push_back(rb);
    }
    Step(5);
    // The far face is at 10.05, so beyond 10.1 the shot is through.
    EXPECT_GT(shots[0]->position().x, 10.1f) << "a trigger stops nothing";
    EXPECT_GT(shots[1]->position().x, 10.1f) << "an ignored pair stops nothing";
}

}  // namespace
}  // namespace physics_test
