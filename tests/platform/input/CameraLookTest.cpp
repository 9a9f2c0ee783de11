// The camera look: turn rates, pitch and yaw limits, smoothing on real time, reset, and the
// component switch; and the button events that fire on a named button's press and release.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/CameraLook.h"
#include "platform/input/InputButtonEvents.h"
#include "platform/input/InputLayer.h"

using namespace engine;

namespace {

// Turns its object 5 degrees a frame in LateUpdate.
class TurnParent : public Component {
public:
    void LateUpdate() override { transform().Rotate({0, 5, 0}); }
    FIELDS(TurnParent)
};

class CameraLookTest : public ::testing::Test {
protected:
    CameraLookTest() {
        Time::timeScale = 1.f;
        rig = te.scene().CreateObject("Rig");
        rig->transform().SetEulerAngles({0, 90, 0});
        look = rig->AddComponent<CameraLook>();
        look->smoothTime = 0.f;
        look->ResetLook();
    }
    ~CameraLookTest() override { Time::timeScale = 1.f; }
    InputLayer& touch() { return te.engine().GetService<TouchInput>(); }
    // Holds the look axes at (x, y) for `frames` frames, then lets go.
    void Drag(float x, float y, int frames = 1) {
        touch().SetAxis("Mouse X", x);
        touch().SetAxis("Mouse Y", y);
        te.Step(frames);
        touch().SetAxis("Mouse X", 0);
        touch().SetAxis("Mouse Y", 0);
    }
    float Yaw() { return rig->transform().eulerAngles().y; }
    float Pitch() { return Mathf::DeltaAngle(0.f, rig->transform().eulerAngles().x); }

    testkit::TestEngine te;
    GameObject* rig = nullptr;
    CameraLook* look = nullptr;
};

struct TurnCase {
    float x, y;         // axis values held for one frame
    float yaw, pitch;   // degrees from the base afterwards
};

class CameraLookTurns : public CameraLookTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CameraLookTurns, AxesTurnByTheRatesWithinTheLimits) {
    const TurnCase c = GetParam();
    look->turnRateX = 4;
    look->turnRateY = 3;
    look->minPitch = -40;
    look->maxPitch = 50;
    Drag(c.x, c.y);
    EXPECT_NEAR(look->yaw(), c.yaw, 1e-4);
    EXPECT_NEAR(look->pitch(), c.pitch, 1e-4);
    EXPECT_NEAR(Mathf::DeltaAngle(90.f, Yaw()), Mathf::DeltaAngle(0.f, c.yaw), 1e-3) << "yaw about the world up";
    EXPECT_NEAR(Pitch(), c.pitch, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraLookTurns,
                         ::testing::Values(TurnCase{1, 0, 4, 0}, TurnCase{-2.5f, 0, -10, 0},
                                           TurnCase{0, 1, 0, -3},        // axis up looks up
                                           TurnCase{0, -2, 0, 6},        // axis down looks down
                                           TurnCase{0, 100, 0, -40},     // clamped at the upper limit
                                           TurnCase{0, -100, 0, 50},     // and at the lower one
                                           TurnCase{100, 0, 400, 0}));   // yaw unlimited by default

TEST_F(CameraLookTest, YawLimitsHoldWhenSwitchedOn) {
    look->limitYaw = true;
    look->minYaw = -30;
    look->maxYaw = 20;
    Drag(100, 0);
    EXPECT_FLOAT_EQ(look->yaw(), 20);
    Drag(-100, 0);
    EXPECT_FLOAT_EQ(look->yaw(), -30);
}

TEST_F(CameraLookTest, InvertedYTurnsTheOtherWay) {
    look->invertY = true;
    Drag(0, 1);
    EXPECT_GT(look->pitch(), 0.f);
}

TEST_F(CameraLookTest, SmoothingClosesTheGapOverRealTimeEvenInSlowMotion) {
    look->smoothTime = 0.1f;
    Time::timeScale = 0.25f;
    Drag(10, 0);  // a 40-degree request in one frame
    EXPECT_EQ(look->targetYaw(), 40.f);
    EXPECT_GT(look->yaw(), 0.f);
    EXPECT_LT(look->yaw(), 10.f) << "one frame closes only part of the gap";
    te.Step(30);  // half a second of real time: five smoothing times
    EXPECT_NEAR(look->yaw(), 40.f, 0.5f);
    EXPECT_LE(look->yaw(), 40.f) << "never overshoots";
}

TEST_F(CameraLookTest, AFrozenGameHoldsTheView) {
    Time::timeScale = 0.f;
    Drag(5, 5);
    EXPECT_EQ(look->yaw(), 0.f);
    EXPECT_EQ(look->pitch(), 0.f);
}

TEST_F(CameraLookTest, ADisabledLookIgnoresTheAxesAndResetTakesTheCurrentRotationAsBase) {
    Drag(5, 0);
    ASSERT_EQ(look->yaw(), 20.f);
    look->SetEnabled(false);
    Drag(5, 0);
    EXPECT_EQ(look->yaw(), 20.f);
    EXPECT_NEAR(Mathf::DeltaAngle(110.f, Yaw()), 0.f, 1e-3);
    rig->transform().SetEulerAngles({0, 10, 0});  // something else turned the rig meanwhile
    look->ResetLook();
    look->SetEnabled(true);
    EXPECT_EQ(look->yaw(), 0.f);
    EXPECT_EQ(look->targetYaw(), 0.f);
    Drag(1, 0);
    EXPECT_NEAR(Mathf::DeltaAngle(14.f, Yaw()), 0.f, 1e-3) << "turns from the new base";
}

TEST_F(CameraLookTest, AParentTurnedEarlierInTheFrameCannotDragTheRigAlong) {
    // The mount turns in LateUpdate before the rig's own LateUpdate runs (it comes first in the
    // scene, as the robot comes before its camera rig).
    GameObject* mount = te.scene().CreateObject("Mount");
    mount->AddComponent<TurnParent>();
    GameObject* child = te.scene().CreateObject("ChildRig", &mount->transform());
    auto* childLook = child->AddComponent<CameraLook>();
    childLook->ResetLook();
    te.Step(3);
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, child->transform().eulerAngles().y), 0.f, 1e-3);
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, mount->transform().eulerAngles().y), 15.f, 1e-3);
}

TEST(InputButtonEvents, FireOnceOnThePressAndOnceOnTheRelease) {
    testkit::TestEngine te;
    GameObject* g = te.scene().CreateObject("FireButton");
    auto* events = g->AddComponent<InputButtonEvents>();
    int presses = 0, releases = 0;
    events->onPress.AddListener([&] { ++presses; });
    events->onRelease.AddListener([&] { ++releases; });
    auto& v = te.engine().GetService<VirtualInput>();
    v.Press("FireBullets");
    te.Step(5);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 0);
    v.Release("FireBullets");
    te.Step(2);
    EXPECT_EQ(releases, 1);
    g->SetActive(false);  // a hidden button fires nothing
    v.Press("FireBullets");
    te.Step(2);
    EXPECT_EQ(presses, 1);
}

}  // namespace
