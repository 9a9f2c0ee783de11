// The six levels of the game's own gameplay scene as they load: each has its root, objectives with
// instructions, a clock and reward bands that pick exactly one band for any finish; score targets,
// spawn points and waves for every level, harder as the levels go on; every finish point and spawn
// point stands on the nav-mesh in the open, reachable from the level's start; and the levels are
// won one after the other, each unlocking the next.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "RealGameplay.h"
#include "enemies/Enemy_Wave_Spawner.h"
#include "level/Velk_GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/GamePlayManager.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kLevels = 6;

class Levels : public RealGameplayTest {
protected:
    // Loads the scene on `level`; the controller keeps that level's root only.
    void Play(int level) {
        ASSERT_TRUE(Load(level));
        t.Step(2, kFrame);
        controller = scene().FindObjectOfType<Velk_GameController>();
        gp = scene().FindObjectOfType<GamePlayManager>();
        spawner = scene().FindObjectOfType<Enemy_Wave_Spawner>();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(gp, nullptr);
        ASSERT_NE(spawner, nullptr);
    }

    Velk_GameController* controller = nullptr;
    GamePlayManager* gp = nullptr;
    Enemy_Wave_Spawner* spawner = nullptr;
};

TEST_F(Levels, EachHasItsRootObjectivesInstructionsClockAndBandsThatPickExactlyOneBand) {
    Play(1);
    ASSERT_EQ(controller->PlayableLevels, kLevels);
    ASSERT_EQ(int(controller->Levels.size()), kLevels);
    int timed = 0;
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const Level_Data& L = controller->Levels[size_t(n - 1)];
        EXPECT_FALSE(L.Objectives.empty());
        for (const Objectives_Info& o : L.Objectives) EXPECT_FALSE(o.Instruction.empty());
        EXPECT_GT(L.Minutes * 60 + L.Seconds, 0) << "a total time, the bands' denominator";
        EXPECT_GE(L.Seconds, 0);
        EXPECT_LT(L.Seconds, 60);
        timed += L.isTimeBased;
        ASSERT_TRUE(L.GiveReward);
        ASSERT_FALSE(L.RewardLevels.empty());
        // Every whole percentage of time left from 0 to 100 falls in exactly one band.
        for (int p = 0; p <= 100; ++p) {
            int bands = 0;
            for (const Reward_Data& b : L.RewardLevels) bands += b.MinTime <= p && p <= b.MaxTime;
            EXPECT_EQ(bands, 1) << p << " per cent";
        }
        for (const Reward_Data& b : L.RewardLevels) {
            EXPECT_FALSE(b.RewardInfo.empty());
            for (const Reward_Info& r : b.RewardInfo) EXPECT_GT(r.RewardAmount, 0);
        }
    }
    EXPECT_GE(timed, 4) << "most levels run against the clock";
    // A quicker finish earns more, and later levels more than earlier ones.
    auto coinsAt = [&](int n, int percent) {
        int coins = 0;
        for (const Reward_Data& b : controller->Levels[size_t(n - 1)].RewardLevels)
            if (b.MinTime <= percent && percent <= b.MaxTime)
                for (const Reward_Info& r : b.RewardInfo) coins += r.RewardType == RewardTypes::Coins ? r.RewardAmount : 0;
        return coins;
    };
    for (int n = 1; n <= kLevels; ++n) {
        EXPECT_GT(coinsAt(n, 100), coinsAt(n, 0)) << n;
        if (n > 1) { EXPECT_GT(coinsAt(n, 100), coinsAt(n - 1, 100)) << n; }
    }
}

TEST_F(Levels, EachShowsOnlyItsOwnRootWithItsFinishPointsBelowIt) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Play(n);
        const Level_Data& L = controller->Levels[size_t(n - 1)];
        ASSERT_TRUE(L.LevelObject);
        EXPECT_EQ(L.LevelObject->name, "Level " + std::to_string(n));
        EXPECT_TRUE(L.LevelObject->activeInHierarchy());
        for (const Objectives_Info& o : L.Objectives) {
            if (!o.FinishPoint) continue;
            bool below = false;
            for (const Transform* p = &o.FinishPoint->transform(); p; p = p->parent())
                below = below || p == &L.LevelObject->transform();
            EXPECT_TRUE(below) << o.FinishPoint->name << " goes with its level";
        }
        for (int other = 1; other <= kLevels; ++other)
            if (other != n) { EXPECT_EQ(scene().Find("Level " + std::to_string(other)), nullptr) << other; }
    }
}

TEST_F(Levels, EveryLevelHasAScoreTargetASpawnPointAndWavesThatGrowHarder) {
    Play(1);
    ASSERT_GE(int(gp->LevelPoints.size()), kLevels);
    ASSERT_GE(int(gp->SpawnPoints.size()), kLevels);
    ASSERT_EQ(int(spawner->Levels.size()), kLevels);
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_GT(gp->LevelPoints[size_t(n - 1)], 0);
        EXPECT_TRUE(gp->SpawnPoints[size_t(n - 1)]);
        const Level_Waves& w = spawner->Levels[size_t(n - 1)];
        EXPECT_GE(w.MinSize, 1);
        EXPECT_GT(w.MaxSize, w.MinSize);
        EXPECT_GT(w.SpawnDelay, 0.f);
        EXPECT_GT(w.HealthScale, 0.f);
        if (n > 1) {
            EXPECT_GE(w.HealthScale, spawner->Levels[size_t(n - 2)].HealthScale) << "enemies never get weaker";
        }
    }
    // The last level is the hardest: the toughest enemies, as many kinds as any level, the biggest
    // waves of any level but the dino's crowd, and the highest score target.
    const Level_Waves& last = spawner->Levels.back();
    for (int n = 1; n < kLevels; ++n) {
        const Level_Waves& w = spawner->Levels[size_t(n - 1)];
        std::set<const SceneTemplate*> kinds;
        for (auto& k : w.Enemy_types) kinds.insert(k.get());
        std::set<const SceneTemplate*> lastKinds;
        for (auto& k : last.Enemy_types) lastKinds.insert(k.get());
        EXPECT_GT(last.HealthScale, w.HealthScale) << n;
        EXPECT_GE(lastKinds.size(), kinds.size()) << n;
        EXPECT_GT(gp->LevelPoints.back(), gp->LevelPoints[size_t(n - 1)]) << n;
        if (n != 3) { EXPECT_GE(last.MaxSize, w.MaxSize) << n; }
        EXPECT_LE(last.SpawnDelay, w.SpawnDelay + (n == 3 ? 10.f : 0.f)) << n;
    }
}

TEST_F(Levels, FinishPointsAndSpawnPointsStandInTheOpenOnTheMeshReachableFromTheStart) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Play(n);
        const Vector3 start = gp->SpawnPoints[size_t(n - 1)]->transform().position();
        std::vector<std::pair<std::string, Vector3>> places{{"spawn point", start}};
        for (const Objectives_Info& o : controller->Levels[size_t(n - 1)].Objectives)
            if (o.FinishPoint) places.push_back({o.FinishPoint->name, o.FinishPoint->transform().position()});
        for (const auto& [what, at] : places) {
            SCOPED_TRACE(what);
            NavMeshHit hit;
            ASSERT_TRUE(NavMesh::SamplePosition(at, 1.f, -1, hit)) << "on the nav-mesh at " << at.x << ", " << at.z;
            EXPECT_LT(std::abs(hit.position.y - at.y), 0.6f) << "on the ground";
            // Nothing solid where a form stands: no building, wall or prop around the spot.
            for (Collider* c : Physics::OverlapSphere(at + Vector3(0.f, 1.5f, 0.f), 1.2f, 1 << 0,
                                                      QueryTriggerInteraction::Ignore))
                ADD_FAILURE() << "inside " << c->gameObject().name;
            NavMeshPath path;
            ASSERT_TRUE(NavMesh::CalculatePath(start, hit.position, -1, path));
            EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << "reachable from the level's start";
        }
    }
}

TEST_F(Levels, AreWonOneAfterTheOtherEachUnlockingTheNext) {
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Play(n);
        ASSERT_NE(SaveData::Instance, nullptr);
        EXPECT_EQ(SaveData::Instance->Level, n) << "the level the previous one unlocked";
        const int objectives = int(controller->Levels[size_t(n - 1)].Objectives.size());
        EXPECT_EQ(GameManager::Instance().Objectives, objectives);
        for (int i = 0; i < objectives; ++i) GameManager::Instance().TaskComplete();
        t.RunFor(controller->GameWinDelay + 2.f, kFrame);
        EXPECT_EQ(SaveData::Instance->Level, n + 1);
        const bool last = n == kLevels;
        EXPECT_EQ(SaveData::Instance->LevelReward[size_t(n - 1)], !last) << "the last level pays its own reward";
        EXPECT_EQ(controller->Game_Elements.FinalComplete->activeSelf(), last);
        EXPECT_EQ(controller->Game_Elements.LevelComplete->activeSelf(), !last);
        Time::timeScale = 1.f;
    }
    for (const auto& l : log.lines()) EXPECT_EQ(l.rfind("[error]", 0), std::string::npos) << l;
}

}  // namespace
