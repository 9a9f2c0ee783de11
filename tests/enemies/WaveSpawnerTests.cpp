// Wave spawning around the player, kill accounting, the score line and the level's score task;
// the batch spawner; the bounded placement search of both, and a nav-mesh point at the origin
// counting as none.
#include "EnemyTestKit.h"

#include "enemies/EnemySpawner.h"
#include "enemies/SpawnPlacement.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshSource.h"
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

// ---------------------------------------------------------------- each level's own waves

class LevelWaves : public WaveSpawner {
protected:
    std::shared_ptr<SceneTemplate> Kind(const std::string& name, const std::string& tag, float health) {
        return Template("templates/test/" + name + ".json",
                        nlohmann::json::array({{{"id", 1}, {"name", name}, {"tag", tag}, {"layer", 10},
                                                {"components", nlohmann::json::array({{{"type", "EnemyHealthManager"},
                                                                                       {"Health", health},
                                                                                       {"TotalHealth", health},
                                                                                       {"scoreReward", 10}}})}}}));
    }
};

TEST_F(LevelWaves, TheLevelsEntryChoosesTheEnemiesTheWaveSizeThePaceTheFirstDelayAndTheHealth) {
    Level_Waves first;  // level 1 keeps the defaults
    Level_Waves second;
    second.Enemy_types = {Kind("Heavy", "EnemyCar", 400.f)};
    second.MinSize = 5;
    second.MaxSize = 6;
    second.SpawnDelay = 2.f;
    second.FirstDelay = 10.f;
    second.HealthScale = 1.5f;
    spawner->Levels = {first, second};
    GameManager::Instance().CurrentLevel = 2;
    Random::InitState(4);
    Begin();
    EXPECT_EQ(spawner->RandEnemyVal, 5);
    EXPECT_EQ(CountTagged("Enemy") + CountTagged("EnemyCar"), 0) << "nobody before the first delay";
    Run(9.9f);
    EXPECT_EQ(CountTagged("EnemyCar"), 0);
    Run(0.2f);
    EXPECT_EQ(CountTagged("EnemyCar"), 1) << "the first one after 10 s";
    Run(2.f * 4 + 0.1f);
    EXPECT_EQ(CountTagged("EnemyCar"), 5) << "then one every 2 s";
    Run(6.f);
    EXPECT_EQ(CountTagged("EnemyCar"), 5) << "a wave of exactly five";
    EXPECT_EQ(CountTagged("Enemy"), 0) << "only the level's own enemies";
    for (GameObject* e : scene().FindGameObjectsWithTag("EnemyCar")) {
        auto* h = e->GetComponent<EnemyHealthManager>();
        ASSERT_NE(h, nullptr);
        EXPECT_FLOAT_EQ(h->TotalHealth, 600.f);
        EXPECT_FLOAT_EQ(h->Health, 600.f);
    }
    // The wave's five kills start the next wave after the level's own pace.
    for (int k = 0; k < 5; ++k) spawner->Check_Wave_killed();
    EXPECT_EQ(spawner->RandEnemyVal, 5);
    Run(1.9f);
    EXPECT_EQ(CountTagged("EnemyCar"), 5);
    Run(0.2f);
    EXPECT_EQ(CountTagged("EnemyCar"), 6);
}

TEST_F(LevelWaves, ALevelWithoutAnEntryOrWithoutTemplatesPlaysTheSpawnersOwnWaves) {
    Level_Waves tougher;
    tougher.HealthScale = 2.f;  // no templates of its own
    spawner->Levels = {tougher};
    struct Case {
        int level;
        float health;
    } cases[] = {{1, 200.f}, {2, 100.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        for (GameObject* g : scene().FindGameObjectsWithTag("Enemy")) scene().DestroyImmediate(g);
        spawner->StopAllSequences();
        GameManager::Instance().CurrentLevel = c.level;
        spawner->Start();
        ASSERT_EQ(CountTagged("Enemy"), 1) << "the first one at once";
        EXPECT_GE(spawner->RandEnemyVal, 2);
        EXPECT_LE(spawner->RandEnemyVal, 4);
        GameObject* e = scene().FindGameObjectsWithTag("Enemy").front();
        EXPECT_FLOAT_EQ(e->GetComponent<EnemyHealthManager>()->TotalHealth, c.health);
    }
}

TEST_F(LevelWaves, AnEmptySizeRangeFallsBackToTwoToFourWithAWarning) {
    Level_Waves broken;
    broken.MinSize = 4;
    broken.MaxSize = 4;
    broken.SpawnDelay = 0.f;
    spawner->Levels = {broken};
    Begin();
    EXPECT_EQ(log.Count("[warning] Enemy_Wave_Spawner: wave sizes [4, 4) of level 1 are empty; using [2, 5)"), 1);
    EXPECT_GE(spawner->RandEnemyVal, 2);
    EXPECT_LE(spawner->RandEnemyVal, 4);
    EXPECT_FLOAT_EQ(spawner->waves().SpawnDelay, 6.f) << "a delay of 0 would release a wave in one frame";
}

}  // namespace

// ---------------------------------------------------------------- the batch spawner

class BatchSpawner : public EnemyTest {
protected:
    void SetUp() override {
        player = PlayerForm("Robot", {0, 0, 0});
        Manager({200, 400});
        gp->minEnemy = 2;
        gp->maxEnemy = 5;
        GameObject* g = scene().CreateObject("Batch");
        batch = g->AddComponent<EnemySpawner>();
        batch->Enemies = {EnemyTemplate(10)};
        batch->GP = gp;
        batch->currentPlayer = player;
        batch->scoreText = scoreText;
        batch->SetEnabled(false);  // SpawnEnemy is called by the tests
    }
    // A square ring of ground around the origin: walkable from `inner` to `outer` units out on x or z.
    void Ring(float inner, float outer) {
        const float w = outer - inner, mid = (inner + outer) / 2.f;
        const Vector3 at[] = {{mid, -0.5f, 0}, {-mid, -0.5f, 0}, {0, -0.5f, mid}, {0, -0.5f, -mid}};
        const Vector3 size[] = {{w, 1, 2 * outer}, {w, 1, 2 * outer}, {2 * inner, 1, w}, {2 * inner, 1, w}};
        for (int i = 0; i < 4; ++i) {
            GameObject* g = scene().CreateObject("Ring");
            g->transform().SetPosition(at[i]);
            g->AddComponent<NavMeshSource>()->size = size[i];
        }
    }
    GameObject* player = nullptr;
    EnemySpawner* batch = nullptr;
};

TEST_F(BatchSpawner, ABatchStandsOnTheMeshAtLeastEightyUnitsFromThePlayer) {
    // Ground only from 85 units out: a candidate near the player is moved out onto the ring.
    Ring(85.f, 160.f);
    batch->spawnDistMin = 70.f;  // units: far enough to reach the ring from most candidates
    batch->spawnDistMax = 80.f;
    Step();
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        for (GameObject* g : scene().FindGameObjectsWithTag("Enemy")) scene().DestroyImmediate(g);
        batch->SpawnEnemy();
        auto enemies = scene().FindGameObjectsWithTag("Enemy");
        EXPECT_GE(int(enemies.size()), 2);
        for (GameObject* e : enemies) {
            EXPECT_GE(Vec3::Distance(e->transform().position(), player->transform().position()), 80.f);
            NavMeshHit hit;
            EXPECT_TRUE(NavMesh::SamplePosition(e->transform().position(), 0.5f, -1, hit)) << "on the mesh";
        }
    }
    EXPECT_EQ(batch->placementGiveUps(), 0);
}

TEST_F(BatchSpawner, WhenNoPlacementCanSucceedTheBatchGivesUpAndTheGameGoesOn) {
    // The only ground is a yard around the player: nothing lies 80 units away.
    Ground(20.f);
    Step();
    batch->SpawnEnemy();  // a search without a bound would never return
    EXPECT_EQ(CountTagged("Enemy"), 0);
    EXPECT_EQ(batch->freshBatchesStarted(), EnemySpawner::kMaxFreshBatches) << "every fresh batch of the budget tried";
    const int gaveUp = batch->placementGiveUps();
    EXPECT_GE(gaveUp, 1);
    EXPECT_EQ(log.Count("[warning] EnemySpawner: no nav-mesh point 80 units from the player; enemies of this batch left out"), 1);

    // The frames go on, and so does the batch check: a complete batch asks for the next one, which
    // gives up again within its own budget; the warning is not repeated.
    const double before = Time::time;
    Run(1.f);
    EXPECT_GT(Time::time, before + 0.9);
    batch->currentDead = batch->randSpawnVal;
    batch->CheckStats();
    EXPECT_EQ(batch->currentDead, 0);
    EXPECT_EQ(batch->freshBatchesStarted(), EnemySpawner::kMaxFreshBatches);
    EXPECT_GT(batch->placementGiveUps(), gaveUp);
    EXPECT_EQ(log.Count("[warning] EnemySpawner: no nav-mesh point 80 units from the player; enemies of this batch left out"), 1);
    EXPECT_EQ(scoreText->text, "Score: 0/200");

    // Once the player stands where the yard is far enough away, batches are placed again.
    player->transform().SetPosition({110, 0, 0});
    Random::InitState(5);
    batch->SpawnEnemy();
    EXPECT_GE(CountTagged("Enemy"), 1);
    for (GameObject* e : scene().FindGameObjectsWithTag("Enemy"))
        EXPECT_GE(Vec3::Distance(e->transform().position(), player->transform().position()), 80.f);
}

// ---------------------------------------------------------------- a nav-mesh point at the origin

class OriginCorner : public EnemyTest {
protected:
    OriginCorner() {
        // Cell sizes that are powers of two keep every mesh coordinate exact, so a corner can be
        // laid exactly on the origin.
        scene().settings()["navigation"] = {{"cellSize", 0.5}, {"cellHeight", 0.25}};
    }
    // Ground 40 x 40 x 1 units, the only ground, with its top north-east corner at (x, y, z); and
    // the mesh point a candidate far to the north-east of it snaps to: the walkable corner, a
    // little inside and above.
    Vector3 Pad(float x, float y, float z) {
        if (GameObject* old = scene().Find("Pad")) scene().DestroyImmediate(old);
        GameObject* g = scene().CreateObject("Pad");
        g->transform().SetPosition({x - 20.f, y - 0.5f, z - 20.f});
        g->AddComponent<NavMeshSource>()->size = {40, 1, 40};
        scene().GetService<NavMesh>().Rebuild();
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition({x + 30.f, y, z + 30.f}, 100.f, -1, hit));
        return hit.position;
    }
};

TEST_F(OriginCorner, APlacementThatLandsExactlyOnTheOriginCountsAsNone) {
    // Where the walkable corner lies inside the ground's corner; then the ground laid out so that
    // the walkable corner is the world origin.
    const Vector3 inset = Pad(0.f, 0.f, 0.f);
    ASSERT_EQ(Pad(-inset.x, -inset.y, -inset.z), Vector3(0.f)) << "the pad's walkable corner is the world origin";

    // Around (60, 0, 60) with a 60-unit reach, every candidate lies where x >= 0 and z >= 0, so it
    // either finds no mesh or finds that corner, 85 units off: far enough, but it is the origin, so
    // no placement is ever made.
    const Vector3 centre(60, 0, 60);
    int snapped = 0;
    for (int i = 0; i < 200; ++i) {
        NavMeshHit hit;
        Vector3 candidate = centre + Random::insideUnitSphere() * 60.f;
        if (NavMesh::SamplePosition(candidate, 60.f, -1, hit) && hit.position == Vector3(0.f)) ++snapped;
    }
    ASSERT_GT(snapped, 10) << "candidates do reach the corner";
    Vector3 out(1.f);
    EXPECT_FALSE(SpawnPlacement::Find(centre, 60.f, 70.f, 200, out));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(SpawnPlacement::Search(centre, 60.f, 70.f), Vector3(0.f));

    // The same pad one unit further out: its corner is a placement like any other.
    const Vector3 moved = Pad(-inset.x - 1.f, -inset.y, -inset.z - 1.f);
    ASSERT_NE(moved, Vector3(0.f));
    EXPECT_TRUE(SpawnPlacement::Find(centre, 60.f, 70.f, 200, out));
    EXPECT_EQ(out, moved);
}

TEST_F(OriginCorner, NeitherSpawnerPutsAnEnemyOnTheOrigin) {
    const Vector3 inset = Pad(0.f, 0.f, 0.f);
    ASSERT_EQ(Pad(-inset.x, -inset.y, -inset.z), Vector3(0.f));
    GameObject* player = PlayerForm("Robot", {60, 0, 60});
    Manager({200});
    gp->minEnemy = 2;
    gp->maxEnemy = 5;
    // The wave spawner's 80-unit reach also finds the pad's edges, which are far enough and no origin.
    spawner->Enemy_types = {EnemyTemplate(10)};
    spawner->Player = player;
    spawner->SetEnabled(true);
    Step();
    for (int i = 0; i < 30; ++i) spawner->Spawn_Enemy_Wave();
    const int waveEnemies = CountTagged("Enemy");
    EXPECT_GE(waveEnemies, 30);
    // The batch spawner's 60-unit reach finds nothing but the corner.
    GameObject* b = scene().CreateObject("Batch");
    auto* batch = b->AddComponent<EnemySpawner>();
    batch->Enemies = {EnemyTemplate(10)};
    batch->GP = gp;
    batch->currentPlayer = player;
    batch->spawnDistMin = batch->spawnDistMax = 60.f;
    Step();  // its Start spawns a batch
    EXPECT_EQ(CountTagged("Enemy"), waveEnemies) << "no batch enemy placed";
    EXPECT_GE(batch->placementGiveUps(), 1);
    for (GameObject* e : scene().FindGameObjectsWithTag("Enemy"))
        EXPECT_NE(e->transform().position(), Vector3(0.f));
}
