// Wave spawning around the player, kill accounting, the score line and the level's score task;
// the batch spawner; and the bounded placement search of both.
#include "EnemyTestKit.h"

#include "enemies/EnemySpawner.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "session/GameManager.h"

using namespace engine;
using enemykit::EnemyTest;

namespace {

class WaveSpawner : public EnemyTest {
protected:
    void SetUp() override {
        Ground(150.f);
        player = PlayerForm("Robot", {0, 0, 0});
        Manager({200, 400});
        spawner->Enemy_types = {EnemyTemplate(10)};
        spawner->Player = player;
    }
    void Begin() {
        spawner->SetEnabled(true);
        Step();
    }
    GameObject* player = nullptr;
};

class WaveTiming : public WaveSpawner, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(WaveTiming, AWaveOfTwoToFourReleasesOneEnemyEverySixSecondsOfGameTime) {
    Random::InitState(GetParam());
    Begin();
    const int n = spawner->RandEnemyVal;
    ASSERT_GE(n, 2);
    ASSERT_LE(n, 4);
    EXPECT_EQ(CountTagged("Enemy"), 1) << "the first one at once";
    const double t0 = Time::time;
    auto runTo = [&](double at) {
        while (Time::time < at) Step();
    };
    for (int k = 1; k < 5; ++k) {
        runTo(t0 + 6 * k - 0.1);
        EXPECT_EQ(CountTagged("Enemy"), std::min(k, n)) << "just before " << 6 * k << " s";
        runTo(t0 + 6 * k + 0.1);
        EXPECT_EQ(CountTagged("Enemy"), std::min(k + 1, n)) << "just after " << 6 * k << " s";
    }
    EXPECT_EQ(spawner->enemies_spawned, 0) << "the wave is fully released";
}
INSTANTIATE_TEST_SUITE_P(Seeds, WaveTiming, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

TEST_F(WaveSpawner, WaveSizesCoverTwoThreeAndFourOnly) {
    Begin();
    bool seen[6] = {};
    for (int i = 0; i < 200; ++i) {
        spawner->SetEnemyVal();
        ASSERT_GE(spawner->RandEnemyVal, 2);
        ASSERT_LE(spawner->RandEnemyVal, 4);
        seen[spawner->RandEnemyVal] = true;
    }
    EXPECT_TRUE(seen[2] && seen[3] && seen[4]);
}

TEST_F(WaveSpawner, WaveEnemiesStandOnTheMeshAtLeastSeventyUnitsFromThePlayer) {
    Random::InitState(7);
    Begin();
    for (int i = 0; i < 30; ++i) {
        spawner->Spawn_Enemy_Wave();
    }
    auto enemies = scene().FindGameObjectsWithTag("Enemy");
    ASSERT_GE(enemies.size(), 30u);
    for (GameObject* e : enemies) {
        Vector3 p = e->transform().position();
        EXPECT_GE(Vec3::Distance(p, player->transform().position()), 70.f);
        EXPECT_NEAR(p.y, 0.f, 0.5f);
    }
}

TEST_F(WaveSpawner, NothingIsReleasedWhileTimeStandsStill) {
    Random::InitState(3);
    Begin();
    ASSERT_EQ(CountTagged("Enemy"), 1);
    Time::timeScale = 0.f;
    Run(30.f);
    EXPECT_EQ(CountTagged("Enemy"), 1);
    Time::timeScale = 1.f;
    Run(6.1f);
    EXPECT_EQ(CountTagged("Enemy"), 2);
}

TEST_F(WaveSpawner, TheScoreLineIsWrittenAtStartWithTheSessionScore) {
    GameManager::Instance().currentScore = 40;
    Begin();
    EXPECT_EQ(scoreText->text, "Score: 40/200");
    GameManager::Instance().CurrentLevel = 2;
    spawner->UpdateScore();
    EXPECT_EQ(scoreText->text, "Score: 40/400");
}

TEST_F(WaveSpawner, AScoreThatJumpsPastTheTargetCompletesTheTaskAndShowsTheCrossingScore) {
    Begin();
    GameManager& gm = GameManager::Instance();
    gm.currentScore = 210;  // the kill's reward is added before the report
    spawner->enemies_killed = 0;
    spawner->Check_Wave_killed();
    EXPECT_EQ(scoreText->text, "Score: 210/200");
    EXPECT_EQ(gm.currentScore, 0);
    EXPECT_EQ(spawner->enemies_killed, 0);
    EXPECT_EQ(level->reports, 1);
    gm.currentScore = 199;
    spawner->Check_Wave_killed();
    EXPECT_EQ(level->reports, 1) << "below the target: no report";
    gm.currentScore = 200;
    spawner->Check_Wave_killed();
    EXPECT_EQ(level->reports, 2) << "reaching it exactly reports; a second crossing reports again";
}

struct KillCase {
    int waveSize, killedBefore;
    bool newWave;
    const char* what;
};

TEST_F(WaveSpawner, AWaveIsCompleteOnlyWhenTheKillsEqualItsSize) {
    const KillCase cases[] = {
        {3, 1, false, "two of three"},
        {3, 2, true, "three of three"},
        {2, 2, false, "a counter already past the size never completes"},
        {4, 3, true, "four of four"},
    };
    Begin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spawner->StopAllSequences();
        for (GameObject* g : scene().FindGameObjectsWithTag("Enemy")) scene().DestroyImmediate(g);
        spawner->enemies_spawned = 0;
        spawner->RandEnemyVal = c.waveSize;
        spawner->enemies_killed = c.killedBefore;
        GameManager::Instance().currentScore = 0;
        spawner->Check_Wave_killed();
        EXPECT_EQ(spawner->enemies_killed, c.newWave ? 0 : c.killedBefore + 1);
        Run(6.05f);
        EXPECT_EQ(CountTagged("Enemy"), c.newWave ? 1 : 0) << "a new wave begins 6 s later";
    }
}

TEST_F(WaveSpawner, WithNoMeshPointFarEnoughTheSpawnWaitsAndTheGameGoesOn) {
    // The only ground is a small yard around the player: no point lies 70 units away.
    scene().DestroyImmediate(scene().Find("Ground"));
    GameObject* yard = Ground(20.f);
    (void)yard;
    Begin();
    EXPECT_EQ(CountTagged("Enemy"), 0);
    EXPECT_EQ(spawner->placementGiveUps(), 1);
    Run(5.f);
    EXPECT_EQ(CountTagged("Enemy"), 0);
    EXPECT_GE(spawner->placementGiveUps(), 5) << "one bounded attempt a second";
    EXPECT_EQ(log.Count("[warning] Enemy_Wave_Spawner: no nav-mesh point 70 units from the player; retrying in 1 s"), 1);
    // The player walks off the yard: the next attempt finds the yard far enough away.
    player->transform().SetPosition({90, 0, 0});
    Run(1.1f);
    EXPECT_EQ(CountTagged("Enemy"), 1);
}

}  // namespace
