/*
 * Pushes and spins free balls and compares their speeds with values worked out by hand for the
 * fixed step of 0.02 s. FreeBall supplies a 2 kg body that has already been through one step, so a
 * test's own change is the only influence on it. Two tables run the same check over the force
 * modes and over changes of drag, and the other tests cover explosions, frozen axes, torque,
 * gravity and kinematic bodies.
 */
#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

class ForceTest : public PhysicsTest {
protected:
    // A 2 kg ball floating free (no gravity, no drag).
    Rigidbody* FreeBall(const std::string& name, const Vector3& at) {
        SphereCollider* c = Ball(name, at, 0.25f);
        Rigidbody* rb = BodyOf(c);
        rb->mass = 2.f;
        rb->useGravity = false;
        rb->angularDrag = 0.f;
        // The body goes through one step with these settings before a test uses it; at rest and
        // without gravity it stays where it was put.
        Step();
        return rb;
    }
};

struct ModeCase {
    ForceMode mode;
    float expectedSpeed;  // m/s after one 0.02 s step from rest, for 10 units on a 2 kg body
};

class ForceModeTable : public ForceTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModeTable, ChangesVelocityAsItsModeSays) {
    Rigidbody* rb = FreeBall("Ball", {0, 0, 0});
    rb->AddForce({10, 0, 0}, GetParam().mode);
    Step();
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4);
    EXPECT_NEAR(rb->velocity().y, 0.f, 1e-6);
    // The force is spent: the next step keeps the speed.
    Step();
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4);
}

// The expected speeds are 0.1, 0.2, 5 and 10 m/s. Mass divides only Force and Impulse, and the
// step time scales only Force and Acceleration. The mode's name becomes the name of the test.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTable,
                         ::testing::Values(ModeCase{ForceMode::Force, 10.f / 2.f * 0.02f},
                                           ModeCase{ForceMode::Acceleration, 10.f * 0.02f},
                                           ModeCase{ForceMode::Impulse, 10.f / 2.f},
                                           ModeCase{ForceMode::VelocityChange, 10.f}),
                         [](const auto& info) { return std::string(EnumName(info.param.mode)); });

TEST_F(ForceTest, ExplosionPushesAwayFromTheCentreWithLinearFalloff) {
    Rigidbody* close = FreeBall("Close", {2.5f, 0, 0});
    Rigidbody* half = FreeBall("Half", {0, 0, -5});
    Rigidbody* outside = FreeBall("Outside", {0, 12, 0});
    // No step follows, so an impulse has to show in velocity() at once. Distance is measured to
    // the ball's centre: 2.5 m gives 1 - 0.25 = 0.75 of the full 10 m/s, while 12 m is outside the
    // radius and gives nothing.
    for (Rigidbody* rb : {close, half, outside}) rb->AddExplosionForce(20.f, {0, 0, 0}, 10.f, 0.f, ForceMode::Impulse);
    // Impulse 20 N·s on 2 kg scaled by 1 − d / 10.
    EXPECT_NEAR(close->velocity().x, 10.f * 0.75f, 1e-4);
    EXPECT_NEAR(glm::length(close->velocity()), 10.f * 0.75f, 1e-4);
    EXPECT_NEAR(half->velocity().z, -10.f * 0.5f, 1e-4);
    EXPECT_EQ(outside->velocity(), Vector3(0.f));
}

TEST_F(ForceTest, UpwardsModifierThrowsBodiesUp) {
    Rigidbody* rb = FreeBall("Crate", {3, 0, 0});
    rb->AddExplosionForce(20.f, {0, 0, 0}, 10.f, 3.f, ForceMode::Impulse);
    Vector3 v = rb->velocity();
    // Pushed from (0, -3, 0): 45 degrees up, with the falloff of its distance (3) from the centre.
    EXPECT_NEAR(v.x, v.y, 1e-4);
    EXPECT_GT(v.y, 0.f);
    // 1 - 3 / 10 = 0.7. Measured from the lowered point, 4.24 m away, the factor would be only
    // 0.58.
    EXPECT_NEAR(glm::length(v), 10.f * 0.7f, 1e-4);
}

TEST_F(ForceTest, FrozenAxesDoNotMove) {
    Rigidbody* rb = FreeBall("Ball", {0, 0, 0});
    rb->constraints = FreezePositionX | FreezeRotation;
    // The constraints go through a step before the push arrives.
    Step();
    rb->AddForce({5, 5, 0}, ForceMode::VelocityChange);
    rb->AddTorque({0, 3, 0}, ForceMode::VelocityChange);
    Step(10);
    Vector3 p = rb->transform().position();
    EXPECT_NEAR(p.x, 0.f, 1e-5);
    // The free axis is unaffected: 5 m/s over ten steps of 0.02 s.
    EXPECT_NEAR(p.y, 5.f * 0.2f, 1e-3);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.f, 1e-6);
    EXPECT_NEAR(Quat::Angle(rb->transform().rotation(), Quat::Identity()), 0.f, 1e-3);
}

TEST_F(ForceTest, TorqueModesTurnTheBody) {
    Rigidbody* a = FreeBall("A", {0, 0, 0});
    Rigidbody* b = FreeBall("B", {5, 0, 0});
    a->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    b->AddTorque({0, 50, 0}, ForceMode::Acceleration);
    Step();
    EXPECT_NEAR(a->angularVelocity().y, 2.f, 1e-4);
    // 50 × 0.02 = 1 rad/s; neither of these two modes depends on the body's inertia.
    EXPECT_NEAR(b->angularVelocity().y, 1.f, 1e-4);
}

TEST_F(ForceTest, GravityAndDragAsConfigured) {
    Rigidbody* falling = FreeBall("Falling", {0, 0, 0});
    Rigidbody* floating = FreeBall("Floating", {5, 0, 0});
    Rigidbody* dragged = FreeBall("Dragged", {10, 0, 0});
    falling->useGravity = true;
    dragged->drag = 5.f;
    dragged->SetVelocity({10, 0, 0});
    Step(50);  // one second
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3);
    // The wide tolerance covers moving in discrete steps, which can differ from g t² / 2 by about
    // 0.1 m after 50 steps.
    EXPECT_NEAR(falling->transform().position().y, -9.81f * 0.5f, 0.15f);
    EXPECT_EQ(floating->transform().position(), Vector3(5, 0, 0));
    // v / (1 + drag × dt) each step.
    EXPECT_NEAR(dragged->velocity().x, 10.f * std::pow(1.f / 1.1f, 50.f), 1e-3);
}

// Drag set in flight counts from the next step on, for moving and for spinning, whatever it was
// before: each second below is 50 steps of v / (1 + drag × dt).
struct DragChangeCase {
    const char* name;
    bool angular;
    float before, after;  // drag for the first and the second half second
};

class DragChangeTable : public ForceTest, public ::testing::WithParamInterface<DragChangeCase> {};

TEST_P(DragChangeTable, DragSetInFlightTakesEffectFromTheNextStep) {
    const DragChangeCase& c = GetParam();
    Rigidbody* rb = FreeBall("Ball", {0, 0, 0});
    // The conditional yields the field itself, not a copy, so the assignment lands in whichever
    // drag the case is about.
    auto setDrag = [&](float d) { (c.angular ? rb->angularDrag : rb->drag) = d; };
    auto speed = [&] { return c.angular ? rb->angularVelocity().y : rb->velocity().x; };
    setDrag(c.before);
    if (c.angular) rb->SetAngularVelocity({0, 4, 0});
    else rb->SetVelocity({4, 0, 0});
    Step(25);
    // For LinearHarder this is 4 / 1.02^25, about 2.44 m/s, and the second half divides it by
    // 1.16^25, leaving about 0.06. Drag still held at its old value would leave about 1.49.
    const float half = 4.f * std::pow(1.f / (1.f + c.before * 0.02f), 25.f);
    EXPECT_NEAR(speed(), half, 1e-3);
    setDrag(c.after);
    Step(25);
    EXPECT_NEAR(speed(), half * std::pow(1.f / (1.f + c.after * 0.02f), 25.f), 1e-3);
}

// The cases switch drag on from zero, off to zero and between two nonzero values. After switching
// off, the speed has to stay at its half-way value.
INSTANTIATE_TEST_SUITE_P(Drags, DragChangeTable,
                         ::testing::Values(DragChangeCase{"LinearOn", false, 0.f, 5.f},
                                           DragChangeCase{"LinearOff", false, 5.f, 0.f},
                                           DragChangeCase{"LinearHarder", false, 1.f, 8.f},
                                           DragChangeCase{"AngularOn", true, 0.f, 5.f},
                                           DragChangeCase{"AngularOff", true, 5.f, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ForceTest, KinematicBodyIgnoresForcesAndGravity) {
    Rigidbody* rb = FreeBall("Lift", {0, 0, 0});
    rb->isKinematic = true;
    rb->useGravity = true;
    // Lets the switch to kinematic take hold before the push.
    Step();
    rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    Step(10);
    EXPECT_EQ(rb->transform().position(), Vector3(0, 0, 0));
    // Gravity was enabled all along but shows only now that the body is dynamic again: about 0.2 m
    // of fall in ten steps.
    rb->isKinematic = false;
    Step(10);
    EXPECT_LT(rb->transform().position().y, -0.1f);
}

}  // namespace
}  // namespace physics_test
