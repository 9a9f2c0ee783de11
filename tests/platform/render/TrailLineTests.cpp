/*
 * Checks which points a trail keeps as its object moves, and how a line turns its stored positions
 * into world positions. The trail tests move the object and step one frame at a time, then read
 * the recorded points, oldest first. Points leave a trail by age or when it is full, and the tests
 * set the trail's time so that these two cases stay apart.
 */
#include "RenderTestScene.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace render_test {
namespace {

using namespace engine;

class TrailTest : public RenderTest {
protected:
    void SetUp() override {
        // The base has to run first, because Make needs its engine.
        RenderTest::SetUp();
        trail_ = Make("Sword")->AddComponent<TrailRenderer>();
        trail_->time = 0.5f;
        trail_->minVertexDistance = 0.1f;
    }
    void MoveAndStep(Vector3 p) {
        // Moved before the step, so the frame sees the new place.
        trail_->transform().SetPosition(p);
        Step();
    }
    TrailRenderer* trail_ = nullptr;
};

TEST_F(TrailTest, RecordsAPointEachTimeTheObjectHasMovedFarEnough) {
    MoveAndStep({0, 0, 0});
    MoveAndStep({0, 0, 0.05f});  // too close to the last point
    MoveAndStep({0, 0, 0.2f});
    MoveAndStep({0, 0, 0.4f});
    // The move to 0.05 is under the minimum of 0.1; the next is measured from the last recorded
    // point at 0, not from 0.05.
    ASSERT_EQ(trail_->positionCount(), 3);
    EXPECT_FLOAT_EQ(trail_->GetPosition(0).z, 0.f);
    EXPECT_FLOAT_EQ(trail_->GetPosition(2).z, 0.4f);
}

TEST_F(TrailTest, PointsFadeAfterTheTrailTimeAndNoneAreAddedWhileNotEmitting) {
    for (int i = 0; i < 10; ++i) MoveAndStep({0, 0, float(i)});
    EXPECT_EQ(trail_->positionCount(), 10);
    trail_->emitting = false;
    for (int i = 10; i < 20; ++i) MoveAndStep({0, 0, float(i)});
    // Ten frames (1/6 s) later all ten points are still younger than half a second...
    EXPECT_EQ(trail_->positionCount(), 10);
    // The youngest point is now about 1/6 + 1/2 second old, past the limit.
    RunFor(0.5f);
    EXPECT_EQ(trail_->positionCount(), 0);
    trail_->emitting = true;
    MoveAndStep({0, 0, 30});
    EXPECT_EQ(trail_->positionCount(), 1);
}

TEST_F(TrailTest, AFullTrailDropsItsOldestPoint) {
    // Long enough that no point expires by age during the loop.
    trail_->time = 100.f;
    for (int i = 0; i < TrailRenderer::kMaxPoints + 5; ++i) MoveAndStep({float(i), 0, 0});
    ASSERT_EQ(trail_->positionCount(), TrailRenderer::kMaxPoints);
    // Five points too many push out x = 0 to 4.
    EXPECT_FLOAT_EQ(trail_->GetPosition(0).x, 5.f);
    EXPECT_FLOAT_EQ(trail_->GetPosition(TrailRenderer::kMaxPoints - 1).x, float(TrailRenderer::kMaxPoints + 4));
}

TEST_F(TrailTest, TheMaterialGivenToATrailIsTheOneItDraws) {
    auto bullet = std::make_shared<Material>("BulletTrail_2");
    trail_->SetMaterial(bullet);
    EXPECT_EQ(trail_->drawnMaterial(0), bullet.get());
}

TEST_F(RenderTest, LinePositionsAreLocalOrWorldAndOutOfRangeWritesAreIgnored) {
    GameObject* g = Make("Aim", {1, 2, 3});
    auto* line = g->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {0, 0, 10});
    // With two positions, the valid indices are 0 and 1.
    line->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->WorldPosition(1), Vector3(0, 0, 10));
    line->useWorldSpace = false;
    EXPECT_EQ(line->WorldPosition(1), Vector3(1, 2, 13));
    Bounds b;
    ASSERT_TRUE(line->WorldBounds(b));
    // In world space the ends lie at z = 3 and z = 13, so the middle is 8.
    EXPECT_NEAR(b.center.z, 8.f, 1e-5);
}

}  // namespace
}  // namespace render_test
