// A running fight allocates nothing per frame: enemies chase and aim, launchers fire pooled
// bullets, bullets fly and strike, and the player's health falls.
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "EnemyTestKit.h"

#include "enemies/AILook.h"
#include "enemies/WeaponController.h"
#include "enemies/WeaponLauncher.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"
#include "platform/physics/CapsuleCollider.h"

using namespace engine;
using enemykit::EnemyTest;

namespace {

// Starts stopped, so building the scene and warming up do not count.
testkit::AllocationCounter g_counter(/*start=*/false);

class FightAllocation : public EnemyTest {};

// Eight robots close in on the player and fire pooled bullets. After the warm-up, 3 seconds (180
// frames) are measured with the counter running.
TEST_F(FightAllocation, AFightFrameAllocatesNothing) {
    Ground(60.f);
    GameObject* robot = PlayerForm("Robot", {0, 0, 0});
    robot->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
    auto* hm = robot->GetComponent<HealthManager>();
    // Far more than bullets of damage 1 can take away in this short fight, yet a float near 1e6
    // still has steps of 0.0625, so a single hit shows.
    hm->playerHealth = 1e6f;
    auto bullet = Template("templates/test/Bullet.json", nlohmann::json::array({{
        {"id", 1}, {"name", "Bullet"},
        {"components", nlohmann::json::array({
            {{"type", "MoverBullet"}, {"Lifetime", 2}, {"Speed", 60.0}},
            {{"type", "Damage"}, {"Damage", 1}, {"IgnoreTag", {"Enemy"}}}})}}}));
    for (int i = 0; i < 8; ++i) {
        // 0.785 is about a quarter of pi, which spreads the eight robots evenly round a circle of
        // radius 25. That is inside their detection radius of 60 but outside their attack radius
        // of 15, so they must chase first.
        float a = float(i) * 0.785f;
        GameObject* e = EnemyRobot({25.f * std::cos(a), 0, 25.f * std::sin(a)}, 60.f, 15.f);
        GameObject* gun = scene().CreateObject("Gun", &e->transform());
        gun->transform().SetLocalPosition({0, 1.2f, 1.f});
        auto* l = gun->AddComponent<WeaponLauncher>();
        l->Missile = bullet;
        l->InfinityAmmo = true;
        l->FireRate = 0.2f;
        l->TargetTag = {"Player"};
        e->AddComponent<WeaponController>()->TargetTag = {"Player"};
        auto* look = e->AddComponent<AILook>();
        look->TargetTag = {"Player"};
        look->EnemyObject = true;
    }
    Step();
    TemplatePools::Prewarm(bullet, 120);
    Run(4.f);  // warm-up: the chase closes in, the first volleys fill the pool's lists
    // Kept to prove that hits landed during the measured stretch; a count of zero in an idle scene
    // would mean little.
    const float before = hm->playerHealth;
    g_counter.Reset();
    g_counter.Resume();
    Run(3.f);
    // Stopped before the checks, so that allocations made by the test framework stay out of the
    // count.
    g_counter.Pause();
    EXPECT_LT(hm->playerHealth, before) << "the robot is being hit";
    EXPECT_EQ(g_counter.count(), 0);
}

}  // namespace
