// An enemy that died and comes back out of its pool behaves as a fresh copy of its template: the
// same approach, the same turret and body turns, the same shots and animation states, full health,
// its map dot back and its death effects put away.
#include <gtest/gtest.h>

#include "EnemyTestKit.h"

#include "enemies/EnemyPool.h"
#include "enemies/WeaponLauncher.h"
#include "platform/core/Assets.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MinimapMarker.h"

using namespace engine;
using enemykit::EnemyTest;

namespace {

// What can be seen of an enemy every sixth frame of a few seconds of fighting.
struct Trace {
    std::vector<Vector3> positions;            // root, world
    std::vector<Quaternion> rotations;         // root and its direct children, world
    std::vector<std::string> states;           // base-layer animation state, when animated
    int shots = 0;                             // fired by all its launchers
    float damage = 0;                          // taken by the robot
};

class EnemyReuse : public EnemyTest, public ::testing::WithParamInterface<const char*> {
protected:
    EnemyReuse() {
        Ground(80.f);
        robot = PlayerForm("Robot", {0, 0, 0});
        robot->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
        health = robot->GetComponent<HealthManager>();
        Manager();
    }

    Trace Watch(GameObject* e, float seconds) {
        Trace t;
        health->playerHealth = 1e6f;
        std::vector<WeaponLauncher*> launchers = e->GetComponentsInChildren<WeaponLauncher>(true);
        int shotsBefore = 0;
        for (auto* l : launchers) shotsBefore += l->shotsFired();
        auto* anim = e->GetComponent<Animator>();
        for (int f = 0; f < int(seconds * 60.f); ++f) {
            Step();
            if (f % 6) continue;
            t.positions.push_back(e->transform().position());
            t.rotations.push_back(e->transform().rotation());
            for (int c = 0; c < e->transform().childCount(); ++c)
                t.rotations.push_back(e->transform().GetChild(c)->rotation());
            if (anim) t.states.push_back(*anim->GetCurrentAnimatorStateInfo(0).stateName);
        }
        for (auto* l : launchers) t.shots += l->shotsFired();
        t.shots -= shotsBefore;
        t.damage = 1e6f - health->playerHealth;
        return t;
    }

    GameObject* robot = nullptr;
    HealthManager* health = nullptr;
};

TEST_P(EnemyReuse, AReusedEnemyFightsAsAFreshOneDoes) {
    auto tpl = Assets::Load<SceneTemplate>(GetParam());
    ASSERT_NE(tpl, nullptr);
    const Vector3 at(0, 0, 45);
    const Quaternion facing = Quat::LookRotation(Vector3(0, 0, -1));

    Random::InitState(5);
    GameObject* first = EnemyPool::Spawn(tpl, at, facing);
    ASSERT_NE(first, nullptr);
    const Trace fresh = Watch(first, 4.f);
    ASSERT_GT(fresh.shots, 0) << "the fresh enemy came and fired";
    ASSERT_GT(glm::length(fresh.positions.front() - fresh.positions.back()), 1.f) << "and moved";

    // Killed: it shows its death, waits its removal second and goes back to the pool.
    auto* hp = first->GetComponent<EnemyHealthManager>();
    first->SendMessage("ReceiveDamage", Value(1e6f));
    ASSERT_TRUE(hp->dead);
    Run(1.2f);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(IsPooled(*first));
    EXPECT_FALSE(IsHandedOut(*first));

    Random::InitState(5);
    GameObject* again = EnemyPool::Spawn(tpl, at, facing);
    ASSERT_EQ(again, first) << "the same copy comes back out";
    EXPECT_FALSE(hp->dead);
    EXPECT_FLOAT_EQ(hp->Health, hp->TotalHealth);
    if (auto* marker = again->GetComponentInChildren<MinimapMarker>(true)) {
        EXPECT_TRUE(marker->shown());
    }
    if (Transform* blast = again->transform().Find("Explosion")) {
        EXPECT_FALSE(blast->gameObject().activeSelf()) << "the death blast is put away";
    }
    const Trace reused = Watch(again, 4.f);

    ASSERT_EQ(reused.positions.size(), fresh.positions.size());
    for (size_t i = 0; i < fresh.positions.size(); ++i) {
        EXPECT_LT(glm::length(reused.positions[i] - fresh.positions[i]), 0.05f) << "sample " << i;
    }
    ASSERT_EQ(reused.rotations.size(), fresh.rotations.size());
    for (size_t i = 0; i < fresh.rotations.size(); ++i)
        EXPECT_GT(std::abs(glm::dot(reused.rotations[i], fresh.rotations[i])), 0.9999f) << "rotation " << i;
    EXPECT_EQ(reused.states, fresh.states);
    EXPECT_NEAR(reused.shots, fresh.shots, 1);
    // The shots themselves come from the weapon pools, whose copies are reused across both lives,
    // so where each one lands is not compared; that they land is.
    EXPECT_GT(reused.damage, 0.f);

    // And it can die again, back to the pool as before.
    again->SendMessage("ReceiveDamage", Value(1e6f));
    Run(1.2f);
    EXPECT_FALSE(IsHandedOut(*again));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyReuse,
                         ::testing::Values("templates/enemies/EnemyRobot.json", "templates/enemies/EnemyCar.json",
                                           "templates/enemies/EnemyHeavy.json"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n.substr(n.rfind('/') + 1, n.size() - n.rfind('/') - 6);
                         });

}  // namespace
