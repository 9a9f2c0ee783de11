// A steady gameplay frame with the robot running, turning and its camera following allocates nothing.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "PlayerKit.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneTemplate.h"
#include "FightBenchmark.h"
#include "enemies/EnemyHealthManager.h"
#include "enemies/Enemy_Wave_Spawner.h"
#include "player/GamePlayManager.h"
#include "player/PlayerController.h"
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
class FormAllocation : public Allocation, public ::testing::WithParamInterface<bool> {
protected:
    // In the loaded level: switches to the car (or dino) and drives (runs) it ahead; null when the
    // form did not come out.
    GameObject* SwitchAndMove(bool car) {
        t.RunFor(0.5f);
        Transformation* forms = Transformation::Find();
        if (!forms) return nullptr;
        car ? forms->TransformOptionOne() : forms->TransformOptionTwo();
        t.RunFor(2.3f);
        GameObject* form = car ? forms->Car.get() : forms->Dino.get();
        if (!form || !form->activeInHierarchy()) return nullptr;
        Virtual().SetAxis("Vertical", 1);
        if (!car)
            if (auto* z = form->GetComponent<ZebraController>()) z->Run();
        return form;
    }
};

TEST_P(FormAllocation, AMovingFormAllocatesNothing) {
    const bool car = GetParam();
    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(t.engine().scenes().LoadNow("GamePlay"));
    GameObject* form = SwitchAndMove(car);
    ASSERT_NE(form, nullptr);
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

// As the forms benchmark measures them: once the level's whole first wave has arrived (one enemy
// every 6 s, up to four, each built as it comes; no more come while none is killed), every frame
// counts, with forms that outlive the wave's shots.
TEST_P(FormAllocation, OnceTheFirstWaveHasArrivedNoFrameOfAMovingFormAllocates) {
    const bool car = GetParam();
    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(app::SetUpLevel(t.engine()));
    GameObject* form = SwitchAndMove(car);
    ASSERT_NE(form, nullptr);
    // Round in a tight circle (the car at half throttle), not into the first wall.
    Virtual().SetAxis("Vertical", car ? 0.5f : 1.f);
    Virtual().SetAxis("Horizontal", 1.f);
    Scene& s = *t.engine().scenes().activeScene();
    t.RunFor(27.f);
    const size_t objects = s.objects().size();
    float path = 0.f;  // units driven or run while counting
    g_counter.Reset();
    for (int frame = 0; frame < 300; ++frame) {
        const Vector3 was = form->transform().position();
        g_counter.Resume();
        t.Step();
        g_counter.Pause();
        path += Vec3::Distance(was, form->transform().position());
    }
    Virtual().SetAxis("Vertical", 0);
    Virtual().SetAxis("Horizontal", 0);
    EXPECT_GT(path, 10.f) << "it really moved";
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value()) << "the form was shot down";
    EXPECT_EQ(s.objects().size(), objects) << "an enemy arrived while counting";
    EXPECT_EQ(g_counter.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormAllocation, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Car" : "Dino"; });

// The robot fighting twenty real enemies that chase and shoot it, punching with the fire button held
// or firing its gun in aim mode. Neither side can die here, so no wave is built during the count.
class FightAllocation : public Allocation, public ::testing::WithParamInterface<bool> {};

TEST_P(FightAllocation, TheRobotAttackingInACrowdOf20AllocatesNothing) {
    const bool gun = GetParam();
    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(app::SetUpFight(t.engine(), 18));
    Scene& s = *t.engine().scenes().activeScene();
    // Two of them within reach of the robot's fists, one under the aim-mode crosshair (over the
    // right shoulder, a little down).
    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    auto tpl = Assets::Load<SceneTemplate>("templates/enemies/EnemyRobot.json");
    const Vector3 at = player->transform().position();
    Instantiate(*tpl, at + Vector3(0, 0, 1.3f), Quat::Euler(0, 180, 0));
    Instantiate(*tpl, at + Vector3(1, 0, 3.5f), Quat::Euler(0, 180, 0));
    std::vector<EnemyHealthManager*> enemies;  // the traffic too: a car shot down would count as a kill
    for (GameObject* g : s.objects())
        if (auto* h = g->GetComponent<EnemyHealthManager>()) enemies.push_back(h);
    ASSERT_GE(enemies.size(), 20u);
    // Enough health to outlive the test, small enough that a float still takes a bullet's 30 off it
    // (at 1e9 its steps are 64, so every shot rounded back to the same number).
    constexpr float kHealth = 1e6f;
    for (EnemyHealthManager* h : enemies) h->Health = h->TotalHealth = kHealth;
    // The level's own wave keeps sending one more enemy every few seconds: building one allocates,
    // and this counts the fight, not the arrivals.
    if (auto* waves = s.FindObjectOfType<Enemy_Wave_Spawner>()) waves->StopAllSequences();
    auto* robot = s.FindObjectOfType<PlayerController>();
    ASSERT_NE(robot, nullptr);
    t.RunFor(0.5f);
    if (gun) robot->GroundShootingMode();
    Virtual().Press("FireBullets");
    t.RunFor(10.f);  // the crowd closes in; blows, bursts, impacts and effects have all been seen
    g_counter.Reset();
    g_counter.Resume();
    t.RunFor(2.f);
    g_counter.Pause();
    Virtual().Release("FireBullets");
    float dealt = 0;
    for (EnemyHealthManager* h : enemies) dealt += kHealth - h->Health;
    EXPECT_GT(dealt, 0.f) << "the attacks landed";
    EXPECT_EQ(g_counter.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Attacks, FightAllocation, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gun" : "Punches"; });


// Two hundred enemies fighting the robot while the level's waves keep arriving: each wave enemy is
// killed a second after it appears, goes back to its pool and comes out again in a later wave, and
// the robot picks up its drop.
TEST_F(Allocation, TwoHundredEnemiesFightingWithWavesArrivingAllocateNothing) {
    GameManager::Instance().CurrentLevel = 1;
    ASSERT_TRUE(app::SetUpFight(t.engine(), 200));
    Scene& s = *t.engine().scenes().activeScene();
    auto* waves = s.FindObjectOfType<Enemy_Wave_Spawner>();
    ASSERT_NE(waves, nullptr);
    // The crowd and the traffic outlive their own crossfire; only the waves die here.
    for (GameObject* g : s.objects())
        if (auto* h = g->GetComponent<EnemyHealthManager>(); h && g->name.compare(0, 10, "Wave Enemy") != 0)
            h->Health = h->TotalHealth = 1e9f;
    int kills = 0;
    // Kills the wave enemies that have been out for a second; walks the scene without copying it.
    auto fight = [&](float seconds) {
        for (int f = 0; f < int(seconds * 60.f); ++f) {
            t.Step(1, 1.f / 60.f);
            if (f % 60) continue;
            for (GameObject* g : s.objects()) {
                if (!g->activeInHierarchy()) continue;
                // The robot picks up what the last kill dropped (as running over it would).
                if ((g->CompareTag("Coin") || g->CompareTag("HealthPack")) && IsPooled(g->transform().root()->gameObject())) {
                    Despawn(&g->transform().root()->gameObject());
                    continue;
                }
                if (g->name.compare(0, 10, "Wave Enemy") != 0) continue;
                auto* h = g->GetComponent<EnemyHealthManager>();
                if (h && !h->dead && h->started()) {
                    GameManager::Instance().currentScore = 0;  // the level's score task stays open
                    g->SendMessage("ReceiveDamage", Value(1e9f));
                    ++kills;
                }
            }
        }
    };
    fight(90.f);  // warm-up: the crowd closes in, and every kind of wave enemy has come and gone
    const int warmKills = kills;
    ASSERT_GE(warmKills, 5);
    g_counter.Reset();
    g_counter.Resume();
    fight(20.f);
    g_counter.Pause();
    EXPECT_GE(kills - warmKills, 2) << "waves arrived and were killed while counting";
    EXPECT_EQ(g_counter.count(), 0);
}

}  // namespace
