// Enemy aiming and firing: the nearest target within reach, firing only while facing it and only
// while alive, the launcher's fire rate and ammunition, and the weapon controller's selection.
#include <algorithm>

#include "EnemyTestKit.h"

#include "enemies/AILook.h"
#include "enemies/Damage.h"
#include "enemies/MoverBullet.h"
#include "enemies/RayShoot.h"
#include "enemies/WeaponController.h"
#include "enemies/WeaponLauncher.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"
#include "platform/core/Time.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;
using enemykit::EnemyTest;

namespace {

// Shooter() leaves pointers to the enemy's main parts in the fixture, so a second call redirects
// them to the newer enemy. Tests move time on by hand with Step and Run, then read the launchers'
// shot counts and the health of the player forms.
class Aiming : public EnemyTest {
protected:
    // An enemy at the origin facing +z, with an aimer, a weapon controller and `guns` launchers.
    GameObject* Shooter(int guns = 1, bool robot = true) {
        GameObject* g = scene().CreateObject("Shooter");
        g->SetTag("Enemy");
        g->layer = 10;
        // The guns are made before the controller is added, because it gathers its WeaponLists
        // from the launchers below it at that moment; several tests use the list before any step.
        for (int i = 0; i < guns; ++i) {
            GameObject* gun = scene().CreateObject("Gun " + std::to_string(i), &g->transform());
            gun->transform().SetLocalPosition({0.5f * float(i), 1.5f, 1.f});
            auto* l = gun->AddComponent<WeaponLauncher>();
            l->InfinityAmmo = true;
            l->FireRate = 0.25f;
        }
        auto* anim = g->AddComponent<Animator>();
        anim->controller = EnemyController();
        health = g->AddComponent<EnemyHealthManager>();
        controller = g->AddComponent<WeaponController>();
        look = g->AddComponent<AILook>();
        look->TargetTag = {"Player", "PlayerCar"};
        look->Distance = 100.f;
        look->EnemyObject = robot;
        return g;
    }
    // Adds up the launchers' own counters, which also rise when no Missile is set, so tests of
    // aiming alone need no bullet template.
    int Shots() {
        int n = 0;
        for (auto& l : controller->WeaponLists) n += l->shotsFired();
        return n;
    }
    AILook* look = nullptr;
    WeaponController* controller = nullptr;
    EnemyHealthManager* health = nullptr;
};

TEST_F(Aiming, TheNearestTaggedObjectWithinReachIsPicked) {
    Shooter();
    GameObject* far = PlayerForm("Far", {0, 0, 60});
    // Nearer at 40 against 60 units, but behind the shooter and under the second tag: distance
    // decides, not facing or the order of TargetTag.
    GameObject* near = PlayerForm("Near", {0, 0, -40}, "PlayerCar");
    PlayerForm("Out of reach", {0, 0, 130});
    Step();
    EXPECT_EQ(look->target.get(), near);
    near->SetActive(false);
    Run(3.2f);  // the target is dropped after 3 s at the latest
    EXPECT_EQ(look->target.get(), far);
    // Only the object at 130 units is left now, beyond the Distance of 100.
    far->SetActive(false);
    Run(3.2f);
    EXPECT_EQ(look->target.get(), nullptr) << "an object farther than Distance is never picked";
}

TEST_F(Aiming, TheAnimationShowsIdleWithoutATargetAndShootingWithOne) {
    GameObject* s = Shooter();
    Animator* anim = s->GetComponent<Animator>();
    Step();
    EXPECT_TRUE(anim->GetBool("Idle"));
    EXPECT_FALSE(anim->GetBool("Shoot"));
    PlayerForm("Robot", {0, 0, 20});
    Step(2);
    EXPECT_TRUE(anim->GetBool("Shoot"));
    EXPECT_FALSE(anim->GetBool("Idle"));
}

TEST_F(Aiming, ItFiresOnlyWhileFacingTheTarget) {
    GameObject* s = Shooter();
    PlayerForm("Robot", {0, 0, 20});
    // 30 degrees off (dot about 0.87): no shot until it has turned past a dot of 0.9.
    s->transform().SetRotation(Quat::Euler(0, 30, 0));
    Step();
    ASSERT_NE(look->target.get(), nullptr);
    look->SetEnabled(false);
    float dot = glm::dot(s->transform().forward(), Vector3(0, 0, 1));
    EXPECT_NEAR(dot, 0.866f, 0.01f);
    look->SetEnabled(true);
    // Called by hand to get one decision at this angle, without a whole frame in which the enemy
    // would turn further.
    look->Update();
    EXPECT_EQ(Shots(), 0);
    Run(1.f);  // it turns towards the target and opens fire
    EXPECT_GT(glm::dot(s->transform().forward(), Vector3(0, 0, 1)), 0.9f);
    EXPECT_GT(Shots(), 0);
}

TEST_F(Aiming, ADeadEnemyStopsFiringAtOnceAndKillsNobody) {
    Ground(40.f);
    GameObject* s = Shooter();
    GameObject* robot = PlayerForm("Robot", {0, 0, 20});
    // Gives the bullets something to hit; the form stands on its origin, so the capsule is raised
    // by one.
    robot->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
    auto bullet = Template("templates/test/Bullet.json", nlohmann::json::array({{
        {"id", 1}, {"name", "Bullet"},
        {"components", nlohmann::json::array({
            {{"type", "MoverBullet"}, {"Lifetime", 2}, {"Speed", 60.0}},
            {{"type", "Damage"}, {"Damage", 5}, {"IgnoreTag", {"Enemy"}}}})}}}));
    // Assigned before the first step, because the launcher prepares its copies of the shot when it
    // starts.
    for (auto& l : controller->WeaponLists) l->Missile = bullet;
    auto* hm = robot->GetComponent<HealthManager>();
    // Long enough for a hit: at 60 units a second a bullet needs about a third of a second for the
    // 20 units.
    Run(1.f);
    ASSERT_GT(Shots(), 0);
    ASSERT_LT(hm->playerHealth, 100.f) << "alive, it hits";
    health->ReceiveDamage(1000);
    // Read in the same frame as the death, so a single later shot would show as a difference.
    const int shotsAtDeath = Shots();
    Run(0.5f);  // the shots already flying arrive, and spare the robot now their enemy is dead
    const float healthAfterFlight = hm->playerHealth;
    Run(0.45f);
    EXPECT_EQ(Shots(), shotsAtDeath) << "no shot after death, whatever asks";
    EXPECT_FLOAT_EQ(hm->playerHealth, healthAfterFlight);
    // Asks the controller directly, past the aimer, so the refusal cannot depend on AILook having
    // lost its target.
    controller->LaunchWeapon(0);
    controller->LaunchBullets();
    EXPECT_EQ(Shots(), shotsAtDeath);
    (void)s;
}

struct FlightCase {
    const char* weapon;  // "bullet" or "rocket"
    const char* fate;    // what becomes of the shooter while its shot flies: "lives", "dies", "removed"
    bool hurts;
};

// A shot already flying when its enemy dies still flies and goes off, but no longer hurts the
// player: a dead enemy cannot kill the player with what it fired while it lived.
TEST_F(Aiming, AShotInFlightSparesThePlayerOnceItsEnemyIsDead) {
    // Each weapon flies once with a living shooter, which proves that the same shot would
    // otherwise hurt. Death and removal are separate cases because after a removal no health
    // component is left to ask.
    const FlightCase cases[] = {
        {"bullet", "lives", true},  {"bullet", "dies", false},  {"bullet", "removed", false},
        {"rocket", "lives", true},  {"rocket", "dies", false},  {"rocket", "removed", false},
    };
    // Both fly 10 units a second, so a shot at a robot 30 units off is in the air for about 3 s.
    auto bullet = Template("templates/test/SlowBullet.json", nlohmann::json::array({{
        {"id", 1}, {"name", "SlowBullet"},
        {"components", nlohmann::json::array({
            {{"type", "MoverBullet"}, {"Lifetime", 6}, {"Speed", 10.0}, {"SpeedMax", 10.0}},
            {{"type", "Damage"}, {"Damage", 5}, {"IgnoreTag", {"Enemy"}}}})}}}));
    // The two movers scale Speed differently: 500 here and 10 for the bullet both give 10 units a
    // second. Noise is zero to keep the path straight, and the lifetime of 6 s outlasts the flight
    // of about 3 s, so a shot that does no harm has not simply expired on the way.
    auto rocket = Template("templates/test/SlowRocket.json", nlohmann::json::array({{
        {"id", 1}, {"name", "SlowRocket"},
        {"components", nlohmann::json::array({
            {{"type", "MoverMissile"}, {"Speed", 500.0}, {"SpeedMax", 500.0}, {"Noise", {0, 0, 0}}, {"Seeker", true},
             {"DurationLock", 2}, {"LifeTime", 6.0}, {"TargetTag", {"Player"}}},
            {{"type", "Damage"}, {"Damage", 12}, {"Explosive", true}, {"ExplosionRadius", 4.0},
             {"IgnoreTag", {"Enemy"}}}})}}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.weapon) + ", shooter " + c.fate);
        // Held as a Ref because the "removed" case destroys the shooter halfway through; the
        // cleanup below tests it before destroying.
        Ref<GameObject> s = Shooter();
        controller->TargetTag = {"Player"};  // a seeking rocket homes on the robot
        look->SetEnabled(false);  // one shot, fired below
        WeaponLauncher* l = controller->WeaponLists[0].get();
        l->Missile = std::string(c.weapon) == "bullet" ? bullet : rocket;
        l->Spread = 0.f;
        GameObject* robot = PlayerForm("Robot", {0, 0, 30});
        robot->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
        auto* hm = robot->GetComponent<HealthManager>();
        Step(2);
        // A launcher otherwise waits out its FireRate before the first shot, and the single Shoot
        // call below would do nothing.
        l->nextFireTime = float(Time::time) - 1.f;  // ready to fire
        l->Shoot();
        ASSERT_EQ(l->shotsFired(), 1);
        // The shot has covered about 5 of the 30 units by now, so the shooter's fate is settled
        // well before the impact.
        Run(0.5f);
        if (std::string(c.fate) == "dies") health->ReceiveDamage(1000);
        if (std::string(c.fate) == "removed") scene().DestroyImmediate(s.get());
        Run(4.f);  // the shot arrives
        EXPECT_EQ(hm->playerHealth < 100.f, c.hurts) << "health " << hm->playerHealth;
        // Both are removed at once, so that no shooter or robot of this case stands in the way of
        // the next shot.
        if (s) scene().DestroyImmediate(s.get());
        scene().DestroyImmediate(robot);
    }
}

TEST_F(Aiming, ARayShotOfADeadEnemySparesThePlayer) {
    Step();
    GameObject* robot = PlayerForm("Robot", {10, 1, 0});
    robot->AddComponent<CapsuleCollider>()->SetCenter({0, 0, 0});
    auto* recorder = robot->AddComponent<enemykit::DamageRecorder>();
    Shooter();
    // With the aimer off, the enemy fires nothing of its own and the recorder sees only the ray.
    look->SetEnabled(false);
    Step();
    // The living shooter comes first, because the same enemy is used for both rounds and its death
    // is not undone.
    for (bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead shooter" : "living shooter");
        if (dead) health->ReceiveDamage(1000);
        // The recorder is kept across both rounds, so the first round's hit must not be left in
        // it.
        recorder->got.clear();
        GameObject* g = scene().CreateObject("Ray");
        g->transform().SetPosition({0, 1, 0});
        g->transform().SetRotation(Quat::LookRotation({1, 0, 0}));
        auto* ray = g->AddComponent<RayShoot>();
        ray->Enemy = true;
        ray->Damage = 7;
        ray->Range = 100;
        // The ray's object is not a child of the shooter, so this health is its only link to the
        // enemy that fired it.
        ray->SetShooterHealth(health);
        ray->ShootRay();
        EXPECT_EQ(recorder->got, dead ? std::vector<std::string>{} : std::vector<std::string>{"ApplyDamage 7"});
        scene().DestroyImmediate(g);
    }
}

TEST_F(Aiming, AMultiGunEnemyFiresEveryBulletGunTogether) {
    // EnemyObject is false for this one; EnemyMultiple below takes its place and selects firing
    // all guns together.
    GameObject* s = Shooter(3, false);
    look->EnemyMultiple = true;
    // WeaponListsBullets is filled by hand here with the launchers the controller has already
    // gathered; these are the guns that fire as a group.
    for (auto& l : controller->WeaponLists) controller->WeaponListsBullets.push_back(l);
    PlayerForm("Robot", {0, 0, 20});
    Run(0.4f);  // a launcher's first shot comes once FireRate has passed
    ASSERT_GT(controller->WeaponLists[0]->shotsFired(), 0);
    // All guns share one FireRate, so firing together means equal counts at any time, not merely
    // at the first shot.
    for (auto& l : controller->WeaponLists) EXPECT_EQ(l->shotsFired(), controller->WeaponLists[0]->shotsFired());
    (void)s;
}

TEST_F(Aiming, AnEnemyCarsGunFiresWhileTheCarItSitsOnIsAlive) {
    GameObject* car = scene().CreateObject("Enemy Car");
    car->SetTag("EnemyCar");
    auto* carHealth = car->AddComponent<EnemyHealthManager>();
    carHealth->EnemyCar = true;
    // The health sits on the car, while aimer and controller sit on the turret below it, so the
    // death must be noticed across the hierarchy.
    GameObject* turret = scene().CreateObject("Turret", &car->transform());
    GameObject* gun = scene().CreateObject("Gun", &turret->transform());
    gun->AddComponent<WeaponLauncher>()->InfinityAmmo = true;
    auto* wc = turret->AddComponent<WeaponController>();
    auto* aim = turret->AddComponent<AILook>();
    aim->TargetTag = {"Player"};
    aim->EnemyCar = true;
    PlayerForm("Robot", {0, 0, 20});
    Run(0.5f);
    // Taken just before the car dies; another half second with the robot still in reach must not
    // raise it.
    int shots = wc->WeaponLists[0]->shotsFired();
    EXPECT_GT(shots, 0);
    carHealth->ReceiveDamage(1000);
    Run(0.5f);
    EXPECT_EQ(wc->WeaponLists[0]->shotsFired(), shots);
}

// The shot count is given as a range, because waits end on whole frames and the exact total shifts
// with rounding.
struct RateCase {
    float fireRate;
    bool infinite;
    int ammo;
    float seconds;
    int minShots, maxShots;
    const char* what;
};

TEST_F(Aiming, ALauncherKeepsItsFireRateAndAmmunition) {
    // A FireRate of 0.5 gives about one shot a second, so 3 or 4 in four seconds. One of 0.01 is
    // shorter than a frame, yet at most 62 shots are allowed in 120 frames, about every second
    // frame. The infinite case has Ammo 1 to show that the number is ignored, and the last case
    // must stop at exactly 3.
    const RateCase cases[] = {
        {0.5f, true, 10, 4.f, 3, 4, "fire rate 0.5 fired every frame: about once a second"},
        {0.01f, true, 1, 2.f, 40, 62, "infinite ammunition never runs dry"},
        {0.01f, false, 3, 2.f, 3, 3, "three rounds, then silence"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* g = scene().CreateObject("Launcher");
        auto* l = g->AddComponent<WeaponLauncher>();
        l->FireRate = c.fireRate;
        l->InfinityAmmo = c.infinite;
        l->Ammo = c.ammo;
        // Starts the wait at the present time, as the clock has already run through the earlier
        // cases.
        l->nextFireTime = float(Time::time);
        Step();
        // Sixty frames make a second, and Shoot is asked for on each of them, so only the launcher
        // itself limits the rate.
        for (int f = 0; f < int(c.seconds * 60); ++f) {
            l->Shoot();
            Step();
        }
        EXPECT_GE(l->shotsFired(), c.minShots);
        EXPECT_LE(l->shotsFired(), c.maxShots);
        scene().DestroyImmediate(g);
    }
}

TEST_F(Aiming, ShotsComeFromThePoolAndGoBackWhenTheirLifetimeEnds) {
    auto bullet = Template("templates/test/Tracer.json", nlohmann::json::array({{
        {"id", 1}, {"name", "Tracer"},
        {"components", nlohmann::json::array({{{"type", "MoverBullet"}, {"Lifetime", 1}, {"Speed", 10.0}},
                                              {{"type", "Damage"}}})}}}));
    GameObject* g = scene().CreateObject("Launcher");
    // High above everything, so shots hit nothing and end by their lifetime alone.
    g->transform().SetPosition({0, 50, 0});
    auto* l = g->AddComponent<WeaponLauncher>();
    l->Missile = bullet;
    l->InfinityAmmo = true;
    l->FireRate = 0.1f;
    l->Spread = 0.f;
    // The launcher starts in this step and fills the pool, which therefore must be read only
    // afterwards.
    Step();
    ObjectPool& pool = *TemplatePools::For(bullet);
    const int prepared = pool.available();  // made ahead at the launcher's start
    EXPECT_GT(prepared, 0);
    for (int f = 0; f < 60; ++f) {
        l->Shoot();
        Step();
    }
    const int made = int(scene().FindGameObjectsWithTag("Untagged").size());
    const int fired = l->shotsFired();
    EXPECT_GE(fired, 4);
    // Longer than the lifetime of 1 s, so even the shot fired last has gone back.
    Run(1.5f);
    // Counts by name over all the scene's objects, which includes copies waiting in the pool;
    // equality with available() then shows that none was lost or left flying.
    const auto copies = std::count_if(scene().objects().begin(), scene().objects().end(),
                                      [](const GameObject* o) { return o->name == "Tracer"; });
    EXPECT_GE(copies, std::max(prepared, 1));
    EXPECT_EQ(pool.available(), copies) << "every shot is back in the pool";
    EXPECT_EQ(pool.inUse(), 0);
    // Half as long as the first volley, so the copies already made must be enough.
    for (int f = 0; f < 30; ++f) {
        l->Shoot();
        Step();
    }
    EXPECT_GT(l->shotsFired(), fired);
    EXPECT_EQ(int(scene().FindGameObjectsWithTag("Untagged").size()), made) << "the second volley builds nothing new";
}

TEST_F(Aiming, SwitchingWeaponsSelectsOneLauncherAtATime) {
    Shooter(3);
    Step();
    controller->SwitchWeapon();
    controller->SwitchWeapon();
    // The selection starts at 0, two switches lead to 2, and the third wraps round to 0 because
    // there are three launchers.
    EXPECT_EQ(controller->CurrentWeapon, 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(controller->WeaponLists[size_t(i)]->OnActive, i == 2);
    controller->SwitchWeapon();
    EXPECT_EQ(controller->CurrentWeapon, 0);
    EXPECT_EQ(controller->GetCurrentWeapon(), controller->WeaponLists[0].get());
    // Set by hand past the end of the list: the lookup must answer null instead of reading beyond
    // it.
    controller->CurrentWeapon = 7;
    EXPECT_EQ(controller->GetCurrentWeapon(), nullptr);
    controller->LaunchWeapon(9);  // out of range: nothing
    EXPECT_EQ(Shots(), 0);
}

// A launcher prepares the copies its fire rate can keep out at once (one per shot for as long as a
// shot stays, one more for the overlap, at most a magazine's worth), for its shots and their
// impacts; firing steadily then builds none beyond them.
TEST_F(Aiming, ALauncherPreparesTheShotsAndImpactsItsFireRateKeepsOut) {
    struct Case {
        const char* name;
        nlohmann::json shot;  // the shot's flight part; null: none that says how long it stays
        float fireRate;
        int barrels, ammoMax;
        float impactStay;     // 0: the shot leaves no impact
        int shots, impacts;   // copies prepared
    };
    // The counts are the stay divided by FireRate, rounded up, plus one, times the barrels. Slow
    // rocket: 4 / 2.5 gives 2, plus 1 is 3; its impact: 2.5 / 2.5 gives 1, plus 1 is 2. Three
    // barrels: 1 / 0.5 gives 2, plus 1 is 3, times 3 is 9. Quick bullets would need 15 but stop at
    // 8, the small magazine would need 16 but stops at its 4 rounds, and a shot of unknown stay
    // gets 8.
    const Case cases[] = {
        {"slow rocket", {{"type", "MoverMissile"}, {"LifeTime", 4.0}, {"Speed", 5.0}}, 2.5f, 1, 10, 2.5f, 3, 2},
        {"quick bullets, capped", {{"type", "MoverBullet"}, {"Lifetime", 2}, {"Speed", 5.0}}, 0.15f, 1, 10, 0.6f, 8, 5},
        {"three barrels", {{"type", "MoverBullet"}, {"Lifetime", 1}, {"Speed", 5.0}}, 0.5f, 3, 10, 0.f, 9, 0},
        {"small magazine", {{"type", "MoverBullet"}, {"Lifetime", 3}, {"Speed", 5.0}}, 0.2f, 1, 4, 0.f, 4, 0},
        {"stay unknown", nullptr, 1.f, 1, 10, 0.f, 8, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case template paths of its own, so no case shares a name with the one before.
        const std::string id = std::to_string(n++);
        nlohmann::json parts = nlohmann::json::array({{{"type", "Damage"}}});
        // Without a flight part the shot has only Damage, and nothing in it says how long it
        // stays.
        if (!c.shot.is_null()) parts.push_back(c.shot);
        auto shot = Template("templates/test/Shot" + id + ".json",
                             nlohmann::json::array({{{"id", 1}, {"name", "Shot"}, {"components", parts}}}));
        std::shared_ptr<SceneTemplate> impact;
        if (c.impactStay > 0.f) {
            impact = Template("templates/test/Impact" + id + ".json", nlohmann::json::array({{
                {"id", 1}, {"name", "Impact"},
                {"components", nlohmann::json::array({{{"type", "TimedRelease"}, {"LifeTime", c.impactStay}}})}}}));
            // Compiled first, because the prototype's components are reached here. The effect is
            // set on the prototype before the launcher starts, so it is known when the impacts are
            // counted and prepared.
            shot->Compile();
            shot->prototype().objects()[0]->GetComponent<Damage>()->Effect = impact;
        }
        GameObject* g = scene().CreateObject("Launcher");
        g->transform().SetPosition({0, 50, 0});
        auto* l = g->AddComponent<WeaponLauncher>();
        l->Missile = shot;
        l->InfinityAmmo = true;
        l->FireRate = c.fireRate;
        l->NumBullet = c.barrels;
        l->AmmoMax = c.ammoMax;
        l->Spread = 0.f;
        // The launcher starts here and prepares both pools, so every setting above has to be in
        // place before this step.
        Step();
        ObjectPool& shots = *TemplatePools::For(shot);
        EXPECT_EQ(shots.size(), c.shots);
        if (impact) { EXPECT_EQ(TemplatePools::For(impact)->size(), c.impacts); }
        // True for the slow rocket and the three barrels only. The others sit at a limit, either 8
        // a barrel or the magazine, and steady fire may rightly need more copies than were
        // prepared.
        if (c.shots < c.ammoMax * c.barrels && c.shots < 8 * c.barrels) {
            // Not capped: a steady fire (nothing to hit, shots end their flight) needs no more.
            for (int f = 0; f < 1200; ++f) {
                l->Shoot();
                Step();
            }
            EXPECT_GE(l->shotsFired(), 4);
            EXPECT_EQ(shots.size(), c.shots) << "steady fire built more shots";
        }
        // Removed before the next case, so that only one launcher is at work at a time.
        scene().DestroyImmediate(g);
    }
}

}  // namespace
