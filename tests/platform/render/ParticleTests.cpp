/*
 * Checks how many particles a system emits, how long they live, how they move and change, and what
 * both sides are told when they hit a collider. Systems are built asleep with emission off, so a
 * test sets its fields, wakes the system and then starts it with Play or Emit, or by playOnAwake.
 * Running the frames and reading counts, particles or recorded calls gives the results. Expected
 * counts allow one particle either way, as emission falls on whole frames.
 */
#include "RenderTestScene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"

namespace render_test {
namespace {

using namespace engine;

class ParticleTest : public RenderTest {
protected:
    // Returns a sleeping system that emits nothing by itself. Set the fields first and call Wake
    // after, since playOnAwake takes effect on waking. The ten-second lifetime keeps particles
    // alive through tests that do not shorten it.
    ParticleSystem* System(const std::string& name = "Bullets", Vector3 at = {0, 0, 0}) {
        GameObject* g = scene().CreateObject(name);
        g->transform().SetPosition(at);
        g->SetActive(false);  // fields first, then wake as content would
        auto* ps = g->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->startLifetime = 10.f;
        ps->startSpeed = 1.f;
        ps->emission.rateOverTime = 0.f;
        return ps;
    }
    void Wake(ParticleSystem* ps) { ps->gameObject().SetActive(true); }
};

struct EmissionCase {
    const char* what;
    float rate;            // particles per second
    // Each burst gives its time, particle count, number of repeats and the interval between them.
    std::vector<ParticleBurst> bursts;
    float seconds;
    int expected;
};

class EmissionTable : public ParticleTest, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(EmissionTable, EmitsTheRateTimesTheTimePlusTheBursts) {
    const EmissionCase& c = GetParam();
    ParticleSystem* ps = System();
    ps->emission.rateOverTime = c.rate;
    ps->emission.bursts = c.bursts;
    // Longer than the longest case, three seconds, so the system does not loop and fire its bursts
    // again.
    ps->duration = 10.f;
    Wake(ps);
    ps->Play();
    RunFor(c.seconds);
    EXPECT_NEAR(ps->totalEmitted(), c.expected, 1) << c.what;
    EXPECT_EQ(ps->particleCount(), ps->totalEmitted()) << c.what;  // none has died yet
}

// The repeated burst gives 4 particles at 0, 0.25 and 0.5 s, so 12 within the second. Rate and
// burst together give 10 × 1 + 5 = 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmissionTable,
    ::testing::Values(EmissionCase{"five a second for three seconds", 5, {}, 3.f, 15},
                      EmissionCase{"sixty a second for half a second", 60, {}, 0.5f, 30},
                      EmissionCase{"no rate", 0, {}, 2.f, 0},
                      EmissionCase{"one burst", 0, {{0.5f, 7, 1, 0.1f}}, 1.f, 7},
                      EmissionCase{"burst not reached yet", 0, {{1.5f, 7, 1, 0.1f}}, 1.f, 0},
                      EmissionCase{"repeated burst", 0, {{0.f, 4, 3, 0.25f}}, 1.f, 12},
                      EmissionCase{"rate and burst", 10, {{0.f, 5, 1, 0.1f}}, 1.f, 15}),
    [](const auto& info) {
        std::string n = info.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(ParticleTest, StopEndsEmissionAndTheLastParticlesDieAfterTheirLifetime) {
    ParticleSystem* ps = System();
    ps->emission.rateOverTime = 10.f;
    ps->startLifetime = 0.5f;
    Wake(ps);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    RunFor(1.f);
    int emitted = ps->totalEmitted();
    EXPECT_NEAR(emitted, 10, 1);
    EXPECT_NEAR(ps->particleCount(), 5, 1);  // half a second's worth is alive
    // Stop ends emission but leaves living particles alone. With a 0.5 s lifetime some remain
    // after 0.3 s and none after 0.6 s.
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    RunFor(0.3f);
    EXPECT_EQ(ps->totalEmitted(), emitted);
    EXPECT_GT(ps->particleCount(), 0);
    RunFor(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, PlayOnAwakeStartsAndANonLoopingSystemStopsItselfAfterItsDuration) {
    ParticleSystem* ps = System();
    ps->playOnAwake = true;
    ps->looping = false;
    ps->duration = 1.f;
    ps->startLifetime = 0.25f;
    ps->emission.rateOverTime = 20.f;
    Wake(ps);
    EXPECT_TRUE(ps->isPlaying());
    // Emission ends at 1 s after 20 × 1 particles, and the last of them dies by 1.25 s, inside
    // this run.
    RunFor(1.5f);
    EXPECT_NEAR(ps->totalEmitted(), 20, 1);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, PlayAndStopReachChildSystems) {
    ParticleSystem* muzzle = System("Muzzle");
    ParticleSystem* sparks = System("Sparks");
    // Parented before either system wakes, so Play and Stop on the muzzle find the sparks below
    // it.
    sparks->gameObject().transform().SetParent(&muzzle->transform());
    Wake(muzzle);
    Wake(sparks);
    muzzle->Play();
    EXPECT_TRUE(sparks->isPlaying());
    muzzle->Stop();
    EXPECT_FALSE(sparks->isPlaying());
    // Passing false keeps the call to this one system; without an argument it reaches the children
    // too.
    muzzle->Play(false);
    EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(ParticleTest, FrozenTimeEmitsNothing) {
    ParticleSystem* ps = System();
    ps->emission.rateOverTime = 10.f;
    Wake(ps);
    ps->Play();
    Time::timeScale = 0.f;
    RunFor(1.f);
    EXPECT_EQ(ps->totalEmitted(), 0);
    // The time scale is global, so it has to be put back or later tests would run with frozen
    // time.
    Time::timeScale = 1.f;
}

TEST_F(ParticleTest, GravitySpeedSizeAndColourShapeEachParticlesLife) {
    ParticleSystem* ps = System();
    ps->simulationSpace = ParticleSimulationSpace::World;
    // A point shape has no spread, so the particle's position can be worked out exactly.
    ps->shape.shape = ParticleShape::Point;
    ps->startSpeed = 2.f;
    ps->gravityModifier = 1.f;
    ps->startLifetime = 2.f;
    ps->startSize = 0.5f;
    ps->sizeOverLifetime = true;
    ps->sizeStart = 1.f;
    ps->sizeEnd = 0.f;
    ps->colorOverLifetime = true;
    ps->colorStart = Color::White();
    ps->colorEnd = {1, 1, 1, 0};
    Wake(ps);
    // Emits at once, without Play and with the rate still 0, so exactly one particle is followed.
    ps->Emit(1);
    RunFor(1.f);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->particles()[0];
    EXPECT_NEAR(p.position.z, 2.f, 0.05f);           // along the system's forward at 2 m/s
    // Half of 9.81 times one second squared, about 4.9 units down.
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f, 0.1f);   // fallen for one second
    // Start size 0.5 times the halfway factor between 1 and 0, which is 0.5, gives 0.25.
    EXPECT_NEAR(p.size, 0.25f, 0.01f);                 // half its life: half its size
    EXPECT_NEAR(p.color.a, 0.5f, 0.01f);
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheSystemAndWorldParticlesStayBehind) {
    ParticleSystem* local = System("Local");
    ParticleSystem* world = System("World");
    world->simulationSpace = ParticleSimulationSpace::World;
    for (ParticleSystem* ps : {local, world}) {
        ps->shape.shape = ParticleShape::Point;
        // With no speed of their own, any change in the particles' place comes from moving the
        // system after they were emitted.
        ps->startSpeed = 0.f;
        Wake(ps);
        ps->Emit(1);
        ps->transform().SetPosition({5, 0, 0});
    }
    Step();
    // WorldPosition gives world coordinates for either simulation space, so the two systems can be
    // compared directly.
    EXPECT_NEAR(local->WorldPosition(local->particles()[0]).x, 5.f, 1e-4);
    EXPECT_NEAR(world->WorldPosition(world->particles()[0]).x, 0.f, 1e-4);
}

// Records OnParticleCollision calls and, on the system's side, the collision events offered.
class CollisionLog : public Component {
public:
    std::vector<std::string> calls;
    std::vector<Vector3> points;
    void OnParticleCollision(GameObject& other) override {
        calls.push_back(other.name);
        // The same component sits on both sides. On the wall there is no particle system, so it
        // records the name alone; on the gun it also collects the impact points.
        if (auto* ps = GetComponent<ParticleSystem>()) {
            std::vector<ParticleCollisionEvent> events;
            int n = ps->GetCollisionEvents(other, events);
            EXPECT_EQ(n, int(events.size()));
            for (auto& e : events) points.push_back(e.intersection);
        }
    }
    FIELDS(CollisionLog)
};

class ParticleCollisionTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        GameObject* wall = Make("Enemy", {0, 0, 5});
        wall->layer = 10;
        wall->AddComponent<BoxCollider>();
        wallLog_ = wall->AddComponent<CollisionLog>();
        gun_ = System("Bullets");
        gunLog_ = gun_->gameObject().AddComponent<CollisionLog>();
        gun_->shape.shape = ParticleShape::Point;
        // The wall's near face is 4.5 units off, reached after 0.15 s.
        gun_->startSpeed = 30.f;
        gun_->startLifetime = 2.f;
        gun_->simulationSpace = ParticleSimulationSpace::World;
        gun_->collision.enabled = true;
        gun_->collision.collidesWith = 1 << 10;
        Wake(gun_);
        Step();  // the physics world takes in the wall
    }
    ParticleSystem* gun_ = nullptr;
    CollisionLog *wallLog_ = nullptr, *gunLog_ = nullptr;
};

TEST_F(ParticleCollisionTest, BothSidesHearOfTheHitAndTheEventsGiveTheImpactPoint) {
    gun_->Emit(3);
    RunFor(0.5f);
    // Three particles land in the same frame, yet each side is called once; the events carry one
    // entry per particle.
    ASSERT_EQ(wallLog_->calls, (std::vector<std::string>{"Bullets"}));
    ASSERT_EQ(gunLog_->calls, (std::vector<std::string>{"Enemy"}));
    ASSERT_EQ(gunLog_->points.size(), 3u);
    for (const Vector3& p : gunLog_->points) {
        EXPECT_NEAR(p.z, 4.5f, 1e-3);  // the wall's near face
        EXPECT_NEAR(p.x, 0.f, 1e-3);
    }
    EXPECT_EQ(gun_->particleCount(), 0);  // killed by the impact (full lifetime loss)
}

TEST_F(ParticleCollisionTest, ObjectsOutsideTheLayerMaskAreFlownThrough) {
    gun_->collision.collidesWith = 1 << 11;
    gun_->Emit(2);
    RunFor(0.5f);
    EXPECT_TRUE(wallLog_->calls.empty());
    EXPECT_TRUE(gunLog_->calls.empty());
    EXPECT_EQ(gun_->particleCount(), 2);
    // At 30 units a second they are near z = 15 after half a second, well past the wall's far face
    // at 5.5.
    ASSERT_GT(gun_->particles()[0].position.z, 10.f);
}

TEST_F(ParticleCollisionTest, EventsAreOnlyOfferedForTheFrameOfTheHit) {
    gun_->Emit(1);
    RunFor(0.5f);
    std::vector<ParticleCollisionEvent> events;
    // The hit came at about 0.15 s, so by 0.5 s its events are gone, while the recorded call shows
    // that it did happen.
    EXPECT_EQ(gun_->GetCollisionEvents(*scene().Find("Enemy"), events), 0);
    EXPECT_EQ(wallLog_->calls.size(), 1u);
}

}  // namespace
}  // namespace render_test
