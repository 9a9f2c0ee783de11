// What the forms run into: water, coins and health packs; and the fire volumes that burn enemies.
// Contacts come from real trigger overlaps, found by the physics step.
#include <gtest/gtest.h>

#include "FormRig.h"
#include "RegisterTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/FireDamage.h"
#include "player/WaterCollision.h"

using namespace engine;
using formkit::FormRig;
using formkit::kFrame;

namespace {

// Records the "ReceiveDamage" messages an enemy gets.
class DamageLog : public Component {
public:
    std::vector<float> hits;
    void ReceiveDamage(float amount) { hits.push_back(amount); }
    // Registers the method by name, which is how a message sent by name finds it.
    METHODS(DamageLog, ReceiveDamage)
};

class Pickups : public ::testing::Test {
protected:
    testkit::TestEngine t;
    // Must stay declared after the engine: members are built in declaration order, and the rig
    // needs the engine's scene.
    FormRig rig{t.scene()};
    WaterCollision* water = nullptr;
    AudioSource* audio = nullptr;

    void SetUp() override {
        app::RegisterAllTypes();  // the sound loader
        auto* body = rig.player->AddComponent<Rigidbody>();
        // With gravity off the robot stays where it is through all the steps, so a pickup placed
        // at its position keeps overlapping it.
        body->useGravity = false;
        rig.player->AddComponent<BoxCollider>();
        audio = rig.player->AddComponent<AudioSource>();
        water = rig.player->AddComponent<WaterCollision>();
        water->coin = Assets::Load<AudioClip>("sounds/coin.wav");
        water->hp = Assets::Load<AudioClip>("sounds/click.wav");
        t.Step(1, kFrame);
    }
    // A trigger with the tag, placed over the robot so the next physics step finds the overlap. The
    // reference goes empty when a pickup is consumed (the object is gone by then).
    Ref<GameObject> Touch(const char* tag) {
        GameObject* g = t.scene().CreateObject(tag);
        g->SetTag(tag);
        g->AddComponent<SphereCollider>()->SetTrigger(true);
        g->transform().SetPosition(rig.player->transform().position());
        Ref<GameObject> ref = g;
        // Eight frames of 1/60 s are about 0.13 s, room for a physics step to find the overlap and
        // for a consumed object to be removed.
        t.Step(8, kFrame);
        return ref;
    }
    HealthManager* health() { return rig.Health(rig.player); }
};

// The water overlaps the robot for all eight frames, yet exactly one loss may be reported. The
// loss does not pass through the health component, so health stays at 100 and the form is not
// marked dead.
TEST_F(Pickups, WaterLosesTheLevelWithoutDeathOrHealthLoss) {
    Ref<GameObject> w = Touch("Water");
    ASSERT_TRUE(w) << "the water stays";
    EXPECT_EQ(rig.level->losses, 1);
    EXPECT_FLOAT_EQ(health()->playerHealth, 100.f);
    EXPECT_FALSE(health()->PlayerDead);
    EXPECT_FALSE(w->destroyRequested()) << "the water stays";
    EXPECT_FALSE(audio->isPlaying()) << "no sound";
}

TEST_F(Pickups, CoinsCountOneEachIntoTheSessionAndGo) {
    Ref<GameObject> firstRef = Touch("Coin");
    EXPECT_EQ(GameManager::Instance().coinsCount, 1);
    EXPECT_FALSE(firstRef) << "picked up";
    EXPECT_TRUE(audio->isPlaying());
    Touch("Coin");
    EXPECT_EQ(GameManager::Instance().coinsCount, 2);
    EXPECT_EQ(rig.level->losses, 0);
}

// Starting at 40, 60 is missing and half of that is 30, giving 70 and a bar at 0.7. Starting at 0
// gives 50, and at 100 nothing is added. Health is written directly rather than through damage, so
// the 0 case does not trigger a death first. Despite its name, currentHealth holds the missing
// amount.
TEST_F(Pickups, AHealthPackGivesBackHalfOfWhatIsMissing) {
    struct Case {
        float before, after, missing;
    } cases[] = {{40, 70, 60}, {100, 100, 0}, {0, 50, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        health()->playerHealth = c.before;
        Ref<GameObject> pack = Touch("HealthPack");
        EXPECT_FLOAT_EQ(health()->playerHealth, c.after);
        EXPECT_FLOAT_EQ(water->currentHealth, c.missing);
        EXPECT_FLOAT_EQ(rig.bar->GetComponent<Image>()->fillAmount, c.after / 100.f);
        EXPECT_FALSE(pack) << "consumed even at full health";
    }
}

TEST_F(Pickups, OtherTagsAreLeftAlone) {
    Ref<GameObject> g = Touch("Untagged");
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->destroyRequested());
    EXPECT_EQ(GameManager::Instance().coinsCount, 0);
    EXPECT_EQ(rig.level->losses, 0);
}

class Fire : public ::testing::Test {
protected:
    testkit::TestEngine t;
    FireDamage* fire = nullptr;
    void SetUp() override {
        GameObject* g = t.scene().CreateObject("Fire");
        auto* box = g->AddComponent<BoxCollider>();
        box->SetTrigger(true);
        // The box reaches 2 units either way on x from its centre, so enemies at 0 or 0.5 are
        // inside and those parked at 20 or beyond are well clear.
        box->SetSize(Vector3(4, 2, 4));
        fire = g->AddComponent<FireDamage>();
        fire->damage = 15;
    }
    DamageLog* Enemy(const char* tag, float x) {
        GameObject* g = t.scene().CreateObject(tag);
        g->SetTag(tag);
        // A kinematic body is not moved by gravity or contacts, so an enemy is exactly where
        // MoveTo last put it.
        g->AddComponent<Rigidbody>()->isKinematic = true;
        g->AddComponent<BoxCollider>();
        g->transform().SetPosition(Vector3(x, 0, 0));
        return g->AddComponent<DamageLog>();
    }
    // Jumps straight to the new place and then steps, so that entering or leaving is noticed
    // before the caller checks anything.
    void MoveTo(DamageLog* e, float x) {
        e->transform().SetPosition(Vector3(x, 0, 0));
        t.Step(8, kFrame);
    }
};

// The path out, in, out, in makes two entries and so two hits of 15. Staying inside for eight
// frames adds none, which shows that damage is tied to entry and not to time spent in the fire.
TEST_F(Fire, EnemyRobotsBurnOnEveryEntry) {
    DamageLog* robot = Enemy("Enemy", 20);
    t.Step(1, kFrame);
    MoveTo(robot, 0);
    MoveTo(robot, 20);
    MoveTo(robot, 0);
    EXPECT_EQ(robot->hits, (std::vector<float>{15, 15}));
}

// One flag stands for "an enemy is inside", not a count. The robot's entry sets it, so the car's
// first entry does no damage; the car's exit clears it, so its second entry costs 15. The
// half-unit offsets keep the robot and the car apart while both are in the fire.
TEST_F(Fire, AnEnemyCarBurnsOnlyWhenNoEnemyIsMarkedInside) {
    DamageLog* robot = Enemy("Enemy", 20);
    DamageLog* car = Enemy("EnemyCar", -20);
    DamageLog* stranger = Enemy("Player", 30);
    t.Step(1, kFrame);
    MoveTo(robot, 0.5f);
    EXPECT_TRUE(fire->inAttack);
    MoveTo(car, -0.5f);
    EXPECT_TRUE(car->hits.empty()) << "an enemy is inside";
    MoveTo(car, -20);  // leaving clears the mark, although the robot is still in the fire
    EXPECT_FALSE(fire->inAttack);
    MoveTo(car, -0.5f);
    EXPECT_EQ(car->hits, (std::vector<float>{15}));
    MoveTo(stranger, 0);
    EXPECT_TRUE(stranger->hits.empty());
}

}  // namespace
