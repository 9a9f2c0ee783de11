// Weapon hits: a projectile striking one object, an explosion over an area, and a ray shot; the
// target is chosen by tag and sent "ReceiveDamage" or "ApplyDamage".
#include "EnemyTestKit.h"

#include "enemies/Damage.h"
#include "enemies/RayShoot.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"

using namespace engine;
using enemykit::DamageRecorder;
using enemykit::EnemyTest;

namespace {

// Builds tagged targets that record the messages they get, sets a weapon off near them, and
// compares the recorded strings, such as "ReceiveDamage 20", with the expected list. A weapon goes
// off in one of four ways: a trigger sphere flies into the target, Active() is called directly, a
// fuse runs out, or ShootRay() is called. Where a weapon may destroy its own object, the test
// keeps a Ref to it and asks that whether it is gone.
class WeaponHit : public EnemyTest {
protected:
    // A standing target with a solid box and a recorder of the messages it gets.
    DamageRecorder* Target(const std::string& tag, Vector3 at, Rigidbody** body = nullptr) {
        GameObject* g = scene().CreateObject("Target " + tag);
        g->SetTag(tag);
        g->transform().SetPosition(at);
        g->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
        if (body) {
            *body = g->AddComponent<Rigidbody>();
            (*body)->useGravity = false;
        }
        return g->AddComponent<DamageRecorder>();
    }
    // A projectile flying along +x into whatever stands at x = 5.
    Damage* Projectile(const std::string& ownTag = "Untagged") {
        GameObject* g = scene().CreateObject("Bullet");
        g->SetTag(ownTag);
        g->transform().SetPosition({0, 1, 0});
        auto* c = g->AddComponent<SphereCollider>();
        c->isTrigger = true;
        c->SetRadius(0.3f);
        auto* rb = g->AddComponent<Rigidbody>();
        rb->useGravity = false;
        // At 20 m/s the 0.3 m sphere reaches the near face of a 2 m box centred at x = 5, that is
        // x = 4, after 3.7 m or about 0.19 s.
        rb->SetVelocity({20, 0, 0});
        return g->AddComponent<Damage>();
    }
};

struct RouteCase {
    const char* tag;
    std::vector<std::string> ignore;
    const char* ownTag;
    std::vector<std::string> expected;
    const char* what;
};

TEST_F(WeaponHit, AProjectileSendsTheMessageItsTargetsTagCallsFor) {
    const RouteCase cases[] = {
        {"Enemy", {}, "Untagged", {"ReceiveDamage 20"}, "enemy robot"},
        {"EnemyCar", {}, "Untagged", {"ReceiveDamage 20"}, "enemy car, default amount"},
        {"Player", {}, "Untagged", {"ApplyDamage 20"}, "the robot"},
        {"PlayerCar", {}, "Untagged", {"ApplyDamage 20"}, "the player's car"},
        {"Untagged", {}, "Untagged", {}, "a wall: nothing sent"},
        {"Player", {"Player"}, "Untagged", {}, "an ignored tag"},
        {"Enemy", {}, "Enemy", {}, "its own tag"},
    };
    int z = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Targets of earlier rows stay in the scene, so each row gets its own lane 10 m further
        // along z; the boxes are only 2 m wide, so a shot meets its own target and no other.
        DamageRecorder* r = Target(c.tag, {5, 1, float(z)});
        Damage* d = Projectile(c.ownTag);
        d->transform().SetPosition({0, 1, float(z)});
        d->IgnoreTag = c.ignore;
        Ref<GameObject> shot = &d->gameObject();
        Run(0.5f);
        EXPECT_EQ(r->got, c.expected);
        // Spared means the bullet should still exist after the run. The wall row counts as spared
        // too: bullet and wall are both "Untagged", so the own-tag comparison is true.
        bool spared = !c.ignore.empty() || std::string(c.ownTag) == c.tag;
        EXPECT_EQ(!shot, !spared) << "it goes off on anything it does not spare";
        z += 10;
    }
}

// The blast is at the origin with a radius of 10, so the targets at distances 4, 6, 5 and 5 are
// inside and the one at 30 is outside. The crate and the friendly car are within reach and are
// left out by tag alone.
TEST_F(WeaponHit, AnExplosionDamagesAndPushesTaggedObjectsInsideItsRadiusOnly) {
    Rigidbody *carBody = nullptr, *crateBody = nullptr, *farBody = nullptr;
    DamageRecorder* car = Target("PlayerCar", {4, 0, 0}, &carBody);
    DamageRecorder* enemy = Target("Enemy", {-6, 0, 0});
    DamageRecorder* crate = Target("Untagged", {0, 0, 5}, &crateBody);
    DamageRecorder* far = Target("Player", {30, 0, 0}, &farBody);
    DamageRecorder* friendly = Target("EnemyCar", {0, 0, -5});
    Step();
    GameObject* g = scene().CreateObject("Rocket");
    g->transform().SetPosition({0, 0, 0});
    auto* d = g->AddComponent<Damage>();
    d->Explosive = true;
    d->ExplosionRadius = 10.f;
    // Qualified because inside the class Damage the plain name refers to the class itself, which
    // hides the inherited field.
    d->DamageBase::Damage = 70;
    d->IgnoreTag = {"EnemyCar"};
    d->Active();
    EXPECT_EQ(car->got, std::vector<std::string>{"ApplyDamage 70"});
    EXPECT_EQ(enemy->got, std::vector<std::string>{"ReceiveDamage 70"});
    EXPECT_TRUE(crate->got.empty());
    EXPECT_TRUE(far->got.empty()) << "outside the radius";
    EXPECT_TRUE(friendly->got.empty()) << "ignored tag";
    // The push is read from the velocities after two steps. Gravity is off on these bodies, so the
    // car's upward speed has to come from the blast, and the crate and the far body must stay at
    // rest.
    Step(2);
    EXPECT_GT(carBody->velocity().x, 0.1f) << "the car is thrown away from the blast";
    EXPECT_GT(carBody->velocity().y, 0.f) << "and upwards";
    EXPECT_LT(glm::length(crateBody->velocity()), 1e-3f) << "an untagged crate is not pushed";
    EXPECT_LT(glm::length(farBody->velocity()), 1e-3f);
}

TEST_F(WeaponHit, AFusedProjectileGoesOffByItselfAfterTimeActive) {
    DamageRecorder* r = Target("Player", {3, 0, 0});
    Step();
    GameObject* g = scene().CreateObject("Grenade");
    g->transform().SetPosition({0, 0, 0});
    auto* d = g->AddComponent<Damage>();
    d->Explosive = true;
    d->ExplosionRadius = 5.f;
    d->HitedActive = false;
    d->TimeActive = 0.5f;
    Ref<GameObject> shot = g;
    // The two runs bracket the 0.5 s fuse: nothing at 0.4 s, then damage and a destroyed grenade
    // by 0.6 s. The grenade has no collider, so no contact can set it off.
    Run(0.4f);
    EXPECT_TRUE(r->got.empty());
    Run(0.2f);
    EXPECT_EQ(r->got, std::vector<std::string>{"ApplyDamage 20"});
    EXPECT_FALSE(shot);
}

class RayShot : public WeaponHit {
protected:
    // The ray starts at height 1, level with the target's centre, and faces +x, so it meets a form
    // at x = 10 squarely and otherwise ends at x = 100.
    RayShoot* Shot(bool enemy, bool player) {
        GameObject* g = scene().CreateObject("Ray");
        g->transform().SetPosition({0, 1, 0});
        g->transform().SetRotation(Quat::LookRotation({1, 0, 0}));
        auto* line = g->AddComponent<LineRenderer>();
        auto* s = g->AddComponent<RayShoot>();
        s->Enemy = enemy;
        s->Player = player;
        s->Range = 100;
        s->Trail = line;
        return s;
    }
    // A player form standing in the ray, with an animator to take "Hit".
    std::pair<DamageRecorder*, Animator*> Form(const std::string& tag, bool robot, bool car) {
        DamageRecorder* r = Target(tag, {10, 1, 0});
        auto* hm = r->gameObject().AddComponent<HealthManager>();
        hm->robot = robot;
        hm->Car = car;
        auto* anim = r->gameObject().AddComponent<Animator>();
        anim->controller = EnemyController();
        return {r, anim};
    }
};

TEST_F(RayShot, AnEnemyShotHurtsTheWalkingFormsOnly) {
    struct Case {
        const char* tag;
        bool robot, car;
        bool damaged, hitTrigger;
        const char* what;
    } cases[] = {
        {"Player", false, false, true, true, "the dino flinches, then takes the damage"},
        {"Player", true, false, true, false, "the robot takes the damage only"},
        {"PlayerCar", false, true, false, false, "the car shrugs shots off"},
        {"Enemy", false, false, false, false, "another enemy is not hurt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto [r, anim] = Form(c.tag, c.robot, c.car);
        Step();
        RayShoot* s = Shot(true, false);
        s->Damage = 15;
        s->ShootRay();
        EXPECT_EQ(r->got, c.damaged ? std::vector<std::string>{"ApplyDamage 15"} : std::vector<std::string>{});
        EXPECT_EQ(anim->GetBool("Hit"), c.hitTrigger);
        // The box is 2 m deep around x = 10, so its near face is at 9. This is expected in every
        // row: a target that takes no damage still stops the ray.
        EXPECT_NEAR(s->AimPoint.x, 9.f, 0.05f) << "the shot ends on the box's face";
        EXPECT_NEAR(s->Trail->GetPosition(1).x, s->AimPoint.x, 1e-4f);
        // Every row puts its form at the same spot, so the old one has to be gone at once or it
        // would stand in the next row's shot.
        scene().DestroyImmediate(&r->gameObject());
        scene().DestroyImmediate(&s->gameObject());
    }
}

TEST_F(RayShot, APlayersShotHurtsEnemiesAndAShotOfBothSidesActsAsAnEnemys) {
    struct Case {
        bool enemy, player;
        const char* tag;
        std::vector<std::string> expected;
        bool hit;
    } cases[] = {
        {false, true, "Enemy", {"ReceiveDamage 20"}, true},
        {false, true, "EnemyCar", {"ReceiveDamage 20"}, false},
        {false, true, "Player", {}, false},
        {true, true, "Player", {"ApplyDamage 20"}, false},
        {true, true, "Enemy", {}, false},
        {false, false, "Enemy", {}, false},
    };
    for (const auto& c : cases) {
        // The form is built as a robot in every row, which is why the damaged "Player" expects no
        // "Hit". "Enemy" and "EnemyCar" are built alike, so only the tag decides which of them
        // flinches.
        auto [r, anim] = Form(c.tag, true, false);
        Step();
        RayShoot* s = Shot(c.enemy, c.player);
        s->ShootRay();
        EXPECT_EQ(r->got, c.expected) << c.tag << " enemy=" << c.enemy << " player=" << c.player;
        EXPECT_EQ(anim->GetBool("Hit"), c.hit) << c.tag;
        scene().DestroyImmediate(&r->gameObject());
        scene().DestroyImmediate(&s->gameObject());
    }
}

TEST_F(RayShot, AShotThatHitsNothingSpawnsItsExplosionAtTheEndOfItsRange) {
    // Tagged "Respawn" so the test can find the spawned copy, and given no TargetTag, so the list
    // checked on the copy has to come from the shooter.
    auto boom = Template("templates/test/Spark.json",
                         nlohmann::json::array({{{"id", 1}, {"name", "Spark"}, {"tag", "Respawn"},
                                                 {"components", nlohmann::json::array({{{"type", "Damage"},
                                                                                        {"Explosive", true},
                                                                                        {"ExplosionRadius", 1.0}}})}}}));
    Step();
    RayShoot* s = Shot(true, false);
    s->Explosion = boom;
    s->TargetTag = {"Player", "PlayerCar"};
    s->ShootRay();
    GameObject* spark = scene().FindWithTag("Respawn");
    ASSERT_NE(spark, nullptr);
    // The start (0, 1, 0) plus 100 m along +x. The dot product of 1 below means the spark also
    // faces the way the shot went.
    EXPECT_NEAR(Vec3::Distance(spark->transform().position(), Vector3(100, 1, 0)), 0.f, 1e-3f);
    EXPECT_NEAR(glm::dot(spark->transform().forward(), Vector3(1, 0, 0)), 1.f, 1e-4f);
    EXPECT_EQ(spark->GetComponent<Damage>()->TargetTag, (std::vector<std::string>{"Player", "PlayerCar"}));
}

}  // namespace
