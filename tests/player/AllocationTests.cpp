// A steady gameplay frame with the robot running, turning and its camera following allocates nothing.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "PlayerKit.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "player/GamePlayManager.h"
#include "player/Transformation.h"
#include "player/ZebraController.h"
#include "session/GameManager.h"

namespace {
testkit::AllocationCounter g_counter(/*start=*/false);
}  // namespace

namespace {

using namespace engine;

class Allocation : public playerkit::PlayerTest {
protected:
    Allocation() {
        t.engine().scenes().SetBuildList(
            {"Consent", "SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"});
    }
};

TEST_F(Allocation, TheRobotRunsTurnsAndIsFollowedWithoutAllocating) {
    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
    Scene& s = *t.engine().scenes().activeScene();
    auto* manager = s.FindObjectOfType<GamePlayManager>();
    ASSERT_NE(manager, nullptr);
    GameObject* robot = manager->Player.get();
    ASSERT_NE(robot, nullptr);
    Virtual().SetAxis("Vertical", 1);
    Virtual().SetAxis("Horizontal", 0.3f);
    t.RunFor(1.5f);  // warm-up: start-up, first states and transitions, caches
    Vector3 start = robot->transform().position();
    g_counter.Reset();
    g_counter.Resume();
    t.RunFor(2.f);
    g_counter.Pause();
    EXPECT_GT(Vec3::Distance(start, robot->transform().position()), 4.f);  // it really moved
    EXPECT_EQ(g_counter.count(), 0);
}

// The car at full throttle and the dino running, after each form's switch and a start-up second.
class FormAllocation : public Allocation, public ::testing::WithParamInterface<bool> {};

TEST_P(FormAllocation, AMovingFormAllocatesNothing) {
    const bool car = GetParam();
    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
    t.RunFor(0.5f);
    Transformation* forms = Transformation::Find();
    ASSERT_NE(forms, nullptr);
    car ? forms->TransformOptionOne() : forms->TransformOptionTwo();
    t.RunFor(2.3f);
    GameObject* form = car ? forms->Car.get() : forms->Dino.get();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->activeInHierarchy());
    Virtual().SetAxis("Vertical", 1);
    if (!car)
        if (auto* z = form->GetComponent<ZebraController>()) z->Run();
    t.RunFor(1.5f);  // up to speed
    Vector3 start = form->transform().position();
    // A form that drives through the first wave kills it, and the next wave is built (new objects,
    // their animators set up in the frame after): those two frames may allocate, no other may.
    Scene& s = *t.engine().scenes().activeScene();
    long steady = 0;
    int waves = 0;
    size_t objects = s.objects().size();
    bool waking = false;
    for (int frame = 0; frame < 120; ++frame) {
        g_counter.Reset();
        g_counter.Resume();
        t.Step();
        g_counter.Pause();
        const bool grew = s.objects().size() > objects;
        objects = s.objects().size();
        waves += grew;
        if (!grew && !waking) steady += g_counter.count();
        waking = grew;
    }
    Virtual().SetAxis("Vertical", 0);
    EXPECT_GT(Vec3::Distance(start, form->transform().position()), 4.f);  // it really moved
    EXPECT_EQ(steady, 0) << waves << " frames brought new objects";
}

INSTANTIATE_TEST_SUITE_P(Forms, FormAllocation, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Car" : "Dino"; });

}  // namespace
