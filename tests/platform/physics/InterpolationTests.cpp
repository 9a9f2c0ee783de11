// Rigid-body interpolation: at 60 frames a second over 50 physics steps, an interpolated body's
// transform advances evenly in the late part of the frame; the body itself, queries and teleports
// are unaffected.
#include <cmath>

#include "PhysicsTestScene.h"

namespace physics_test {
namespace {

// Records where an object's transform is in LateUpdate, when cameras follow and the frame is drawn.
class LateProbe : public Component {
public:
    Transform* target = nullptr;
    std::vector<Vector3> seen;
    void LateUpdate() override { seen.push_back(target->position()); }
    FIELDS(LateProbe)
};

class InterpolationTest : public PhysicsTest {
protected:
    static constexpr float kFrame = 1.f / 60.f;
    Rigidbody* Glider(const std::string& name, float z, RigidbodyInterpolation mode) {
        SphereCollider* c = Ball(name, {0, 5, z}, 0.25f);
        Rigidbody* rb = BodyOf(c);
        rb->useGravity = false;
        rb->interpolation = mode;
        rb->SetVelocity({3, 0, 0});
        return rb;
    }
    LateProbe* Probe(Rigidbody* rb) {
        auto* p = scene().CreateObject("Probe")->AddComponent<LateProbe>();
        p->target = &rb->transform();
        return p;
    }
};

TEST_F(InterpolationTest, InterpolatedBodiesAdvanceEvenlyEveryFrameOthersJudder) {
    Rigidbody* smooth = Glider("Smooth", 0, RigidbodyInterpolation::Interpolate);
    Rigidbody* plain = Glider("Plain", 5, RigidbodyInterpolation::None);
    LateProbe* ps = Probe(smooth);
    LateProbe* pp = Probe(plain);
    te.Step(90, kFrame);
    ASSERT_EQ(ps->seen.size(), 90u);
    float worstSmooth = 0.f;
    int stillFrames = 0;
    for (size_t i = 30; i < 90; ++i) {  // after the first steps
        worstSmooth = std::max(worstSmooth, std::fabs(ps->seen[i].x - ps->seen[i - 1].x - 3.f * kFrame));
        if (pp->seen[i].x == pp->seen[i - 1].x) ++stillFrames;
    }
    EXPECT_LT(worstSmooth, 2e-4f) << "each frame moves it 3 m/s x 1/60 s";
    EXPECT_GE(stillFrames, 9) << "one frame in six has no step: without interpolation the body stands still";
    // The shown pose trails the body by less than one step; the body itself is where physics put it.
    EXPECT_NEAR(smooth->position().x, plain->position().x, 1e-4f);
    EXPECT_LE(ps->seen.back().x, smooth->position().x + 1e-5f);
    EXPECT_GT(ps->seen.back().x, smooth->position().x - 3.f * kStep - 1e-4f);
    // Outside the late part of the frame the transform holds the body's own pose.
    EXPECT_NEAR(smooth->transform().position().x, smooth->position().x, 1e-5f);
}

TEST_F(InterpolationTest, ATeleportIsNotSmearedAndATurnKeepsThePace) {
    Rigidbody* rb = Glider("Glider", 0, RigidbodyInterpolation::Interpolate);
    LateProbe* probe = Probe(rb);
    te.Step(30, kFrame);
    rb->transform().SetPosition({100, 5, 0});
    te.Step(1, kFrame);
    EXPECT_GT(probe->seen.back().x, 99.9f) << "shown at the new place, not between the two";
    te.Step(30, kFrame);
    EXPECT_NEAR(rb->position().x, 100.f + 3.f * 0.5f, 0.07f);

    // Turning it every frame (as a character's script does) changes nothing of its travel.
    const float before = rb->position().x;
    for (int i = 0; i < 60; ++i) {
        rb->transform().SetRotation(Quat::AngleAxis(float(i), {0, 1, 0}));
        te.Step(1, kFrame);
    }
    EXPECT_NEAR(rb->position().x - before, 3.f, 0.07f);
    EXPECT_NEAR(Quat::Angle(rb->transform().rotation(), Quat::AngleAxis(59.f, {0, 1, 0})), 0.f, 0.05f);
}

TEST_F(InterpolationTest, QueriesSeeTheBodyNotTheShownPose) {
    Rigidbody* rb = Glider("Glider", 0, RigidbodyInterpolation::Interpolate);
    te.Step(31, kFrame);
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({rb->position().x, 10, 0}, {0, -1, 0}, hit, 20, Physics::AllLayers,
                                QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name, "Glider");
    EXPECT_NEAR(hit.point.y, 5.25f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
