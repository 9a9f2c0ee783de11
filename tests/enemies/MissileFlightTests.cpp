// Missile flight: straight on without a target, homing on a target that lies within its lock
// distance and ahead of it, ignoring one behind, beside or too far, dropping a target it has left
// behind, and going back to the weapon pool when its lifetime runs out.
#include "EnemyTestKit.h"

#include "enemies/Damage.h"
#include "enemies/MoverMissile.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"

using namespace engine;
using enemykit::EnemyTest;

namespace {

class MissileFlight : public EnemyTest {
protected:
    // A missile template without jitter, flying 10 units a second (Speed 500 per 0.02 s physics
    // step), searching every other frame; `withDamage` adds the part that goes off.
    std::shared_ptr<SceneTemplate> MissileTemplate(bool seeker, float lifeTime = 5.f, bool withDamage = true) {
        nlohmann::json comps = nlohmann::json::array(
            {{{"type", "MoverMissile"}, {"Speed", 500.0}, {"SpeedMax", 500.0}, {"SpeedMult", 0.0},
              {"Noise", {0, 0, 0}}, {"Seeker", seeker}, {"Damping", 3.0}, {"DistanceLock", 70},
              {"DurationLock", 1}, {"TargetLockDirection", 0.5}, {"LifeTime", lifeTime},
              {"TargetTag", {"Player"}}}});
        if (withDamage) comps.push_back({{"type", "Damage"}, {"Damage", 10}});
        return Template(std::string("templates/test/Missile") + (seeker ? "S" : "") + (withDamage ? "D" : "") +
                            std::to_string(int(lifeTime * 10)) + ".json",
                        nlohmann::json::array({{{"id", 1}, {"name", "Missile"}, {"components", comps}}}));
    }
    // Launched at (0, 50, 0) along +z, high above anything it could strike.
    MoverMissile* Launch(const std::shared_ptr<SceneTemplate>& tpl) {
        GameObject* g = TemplatePools::Spawn(tpl, {0, 50, 0}, Quat::Identity());
        return g ? g->GetComponent<MoverMissile>() : nullptr;
    }
    GameObject* Mark(Vector3 at) {
        GameObject* g = scene().CreateObject("Mark");
        g->SetTag("Player");
        g->transform().SetPosition(at);
        return g;
    }
    static float Facing(const MoverMissile& m, const GameObject& target) {
        return glm::dot(m.transform().forward(),
                        Vec3::Normalized(target.transform().position() - m.transform().position()));
    }
};

TEST_F(MissileFlight, WithoutATargetItFliesStraightOn) {
    MoverMissile* m = Launch(MissileTemplate(true));
    ASSERT_NE(m, nullptr);
    Run(1.f);
    const Vector3 p = m->transform().position();
    EXPECT_NEAR(p.x, 0.f, 1e-3f);
    EXPECT_NEAR(p.y, 50.f, 1e-3f);
    EXPECT_NEAR(p.z, 10.f, 0.5f) << "10 units in a second";
    EXPECT_GT(m->transform().forward().z, 0.9999f);
    EXPECT_FALSE(m->Target);
}

struct LockCase {
    Vector3 target;  // relative to the launch point
    bool seeker;
    bool locks;
    const char* what;
};

TEST_F(MissileFlight, ASeekerLocksOnlyOnATargetAheadWithinItsLockDistance) {
    const LockCase cases[] = {
        {{15, 0, 40}, true, true, "ahead (dot 0.94) at 43 units"},
        {{5, 0, 68}, true, true, "nearly straight ahead just inside 70 units"},
        {{0, 0, -30}, true, false, "behind it"},
        {{40, 0, 10}, true, false, "beside it (dot 0.24, below 0.5)"},
        {{10, 0, 95}, true, false, "ahead but beyond 70 units"},
        {{15, 0, 40}, false, false, "ahead, but the missile does not seek"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* mark = Mark(Vector3(0, 50, 0) + c.target);
        MoverMissile* m = Launch(MissileTemplate(c.seeker));
        ASSERT_NE(m, nullptr);
        const float facingAtLaunch = Facing(*m, *mark);
        Step(10);  // several searches
        EXPECT_EQ(m->Target.get() == mark, c.locks);
        Run(1.f);
        if (c.locks) {
            EXPECT_GT(Facing(*m, *mark), facingAtLaunch) << "it has turned towards the target";
            EXPECT_GT(Facing(*m, *mark), 0.99f);
            EXPECT_GT(m->transform().position().x, 0.1f * c.target.x) << "and flies towards it";
        } else {
            EXPECT_FALSE(m->Target);
            EXPECT_GT(m->transform().forward().z, 0.9999f) << "on its straight course";
            EXPECT_NEAR(m->transform().position().x, 0.f, 1e-3f);
        }
        engine::Despawn(&m->gameObject());
        scene().DestroyImmediate(mark);
    }
}

TEST_F(MissileFlight, ATargetHandedOverByTheLauncherIsFollowedUntilItFallsBehind) {
    GameObject* mark = Mark({20, 50, 30});
    MoverMissile* m = Launch(MissileTemplate(false));
    ASSERT_NE(m, nullptr);
    m->Target = mark;
    Run(0.5f);
    EXPECT_EQ(m->Target.get(), mark);
    EXPECT_GT(Facing(*m, *mark), 0.95f);
    // The target jumps behind the missile: the lock is dropped and the missile keeps its heading.
    mark->transform().SetPosition(m->transform().position() - m->transform().forward() * 20.f);
    Step();
    EXPECT_FALSE(m->Target);
    const Vector3 heading = m->transform().forward();
    Run(0.5f);
    EXPECT_GT(glm::dot(m->transform().forward(), heading), 0.9999f);
}

TEST_F(MissileFlight, ItGoesBackToThePoolWhenItsLifetimeRunsOut) {
    struct Case {
        bool withDamage;
        float still, gone;  // seconds after launch: still flying, back in the pool
        const char* what;
    } cases[] = {
        {true, 1.4f, 1.55f, "with its damage part it goes off half a second early"},
        {false, 1.95f, 2.05f, "without one the pool takes it back at its lifetime"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto tpl = MissileTemplate(false, 2.f, c.withDamage);
        MoverMissile* m = Launch(tpl);
        ASSERT_NE(m, nullptr);
        GameObject& g = m->gameObject();
        ObjectPool& pool = *TemplatePools::For(tpl);
        const int free = pool.available();
        Run(c.still);
        EXPECT_TRUE(engine::IsHandedOut(g));
        EXPECT_TRUE(g.activeSelf());
        Run(c.gone - c.still);
        EXPECT_FALSE(engine::IsHandedOut(g));
        EXPECT_FALSE(g.activeSelf());
        EXPECT_EQ(pool.available(), free + 1);
        const Vector3 parked = g.transform().position();
        Run(0.5f);
        EXPECT_EQ(g.transform().position(), parked) << "a missile in the pool does not fly";

        // Taken out again: a fresh flight at its launch speed, with no target left over.
        GameObject* mark = Mark({0, 50, 30});
        m->Target = mark;
        MoverMissile* again = Launch(tpl);
        ASSERT_EQ(again, m) << "the same copy comes back out";
        EXPECT_FALSE(again->Target);
        EXPECT_FLOAT_EQ(again->Speed, 500.f);
        Run(c.still);
        EXPECT_TRUE(engine::IsHandedOut(g)) << "its lifetime counts from the new launch";
        Run(c.gone - c.still);
        EXPECT_FALSE(engine::IsHandedOut(g));
        scene().DestroyImmediate(mark);
    }
}

}  // namespace
