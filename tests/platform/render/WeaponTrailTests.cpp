// The weapon trail's emit switch: off at rest, a fresh ribbon at each switch-on, fading after switch-off.
#include "RenderTestScene.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/WeaponTrail.h"

namespace render_test {
namespace {

using namespace engine;

// The ribbon and its switch sit on one object and the switch's trail stays unset, so the strike
// test also shows that the switch finds the ribbon beside it.
class WeaponTrailTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        GameObject* blade = Make("Blade");
        ribbon_ = blade->AddComponent<TrailRenderer>();
        // Long enough for a strike's five points to be still there one step after switch-off.
        ribbon_->time = 0.5f;
        switch_ = blade->AddComponent<WeaponTrail>();
    }
    // Moves before stepping, so each step finds the ribbon at a new place and can add a point
    // there.
    void MoveAndStep(float z) {
        ribbon_->transform().SetPosition({0, 0, z});
        Step();
    }
    TrailRenderer* ribbon_ = nullptr;
    WeaponTrail* switch_ = nullptr;
};

TEST_F(WeaponTrailTest, AWeaponAtRestLeavesNoStreak) {
    EXPECT_FALSE(switch_->emit());
    EXPECT_FALSE(ribbon_->emitting);
    // The ribbon does move here, so the zero count comes from the switch.
    for (int i = 0; i < 5; ++i) MoveAndStep(float(i));
    EXPECT_EQ(ribbon_->positionCount(), 0);
}

TEST_F(WeaponTrailTest, SwitchingOnStartsAFreshRibbonAndOffLetsItFade) {
    switch_->SetEmit(true);
    for (int i = 0; i < 5; ++i) MoveAndStep(float(i));
    EXPECT_EQ(ribbon_->positionCount(), 5);
    switch_->SetEmit(false);
    MoveAndStep(10);
    EXPECT_EQ(ribbon_->positionCount(), 5) << "no new point once off";
    switch_->SetEmit(true);  // the next strike, before the old points have faded
    // One point, not six: switching on dropped the five old ones before this step added its own.
    MoveAndStep(20);
    ASSERT_EQ(ribbon_->positionCount(), 1) << "nothing stretches across from the last strike";
    EXPECT_FLOAT_EQ(ribbon_->GetPosition(0).z, 20.f);
    switch_->SetEmit(true);  // already on: the ribbon goes on
    MoveAndStep(21);
    EXPECT_EQ(ribbon_->positionCount(), 2);
}

TEST_F(WeaponTrailTest, TheSwitchReachesANamedTrailOnAnotherObject) {
    GameObject* tip = Make("Tip");
    auto* other = tip->AddComponent<TrailRenderer>();
    // The handle has no ribbon of its own, so only the assigned trail can react.
    GameObject* handle = Make("Handle");
    auto* s = handle->AddComponent<WeaponTrail>();
    s->trail = other;
    s->Activate();
    EXPECT_TRUE(other->emitting);
    s->Deactivate();
    EXPECT_FALSE(other->emitting);
}

}  // namespace
}  // namespace render_test
