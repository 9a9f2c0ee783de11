// Enemy health: damage, death by kind, the score paid once, the drop, removal one real second
// later, and the blast trigger.
#include "EnemyTestKit.h"

#include "enemies/CollisionCheck.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MinimapMarker.h"
#include "session/GameManager.h"

using namespace engine;
using enemykit::EnemyTest;

namespace {

// Kills enemies with ReceiveDamage, by message or direct call, and checks what follows in two
// stages. Score, drop, death effect and the hidden map dot are checked right after the blow, with
// no step between, while the removal needs Run to pass one second. SetUp supplies what a death
// draws on: a manager with a target score of 200, one coin, one health pack and one effect
// template. The score lives in the GameManager singleton, so tests that need a known score set it
// themselves.
class EnemyHealth : public EnemyTest {
protected:
    void SetUp() override {
        Manager({200});
        spawner->SetEnabled(true);  // no enemy types: it only counts kills
        // The coin's own 45 degree turn lets a test tell whether a drop keeps its template's
        // rotation. The tags are what the drop counts go by.
        gp->coin = Template("templates/test/Coin.json",
                            nlohmann::json::array({{{"id", 1}, {"name", "Coin"}, {"tag", "Coin"}, {"rotation", {0, 45, 0}}}}));
        gp->healthPack = Template("templates/test/HealthPack.json",
                                  nlohmann::json::array({{{"id", 1}, {"name", "HealthPack"}, {"tag", "HealthPack"}}}));
        // The list has a single entry, so whichever effect a death picks, it carries the Respawn
        // tag that the tests look for.
        gp->Effects = {Template("templates/test/Effect.json",
                                nlohmann::json::array({{{"id", 1}, {"name", "DeathEffect"}, {"tag", "Respawn"},
                                                        {"components", nlohmann::json::array({{{"type", "TimedRelease"}, {"LifeTime", 2.0}}})}}}))};
        Step();
    }
    EnemyHealthManager* Enemy(float health, int reward, Vector3 at = {5, 0, 5}) {
        GameObject* g = scene().CreateObject("Enemy");
        g->SetTag("Enemy");
        g->layer = 10;
        g->transform().SetPosition(at);
        auto* anim = g->AddComponent<Animator>();
        anim->controller = EnemyController();
        auto* h = g->AddComponent<EnemyHealthManager>();
        // TotalHealth is set along with Health, and both before the step, so the component's first
        // frame already runs with the test's values.
        h->Health = h->TotalHealth = health;
        h->scoreReward = reward;
        Step();
        return h;
    }
    // Which item falls is random, so both tags are added up to ask only whether something dropped.
    int Drops() { return CountTagged("Coin") + CountTagged("HealthPack"); }
};

// One run of hits against one enemy. healthAfter may be negative: health is not clamped at 0, so
// 100 less 5000 leaves -4900.
struct HitCase {
    float health;
    std::vector<float> hits;
    bool dies;
    float healthAfter;
    const char* what;
};

TEST_F(EnemyHealth, DeathPaysTheRewardOnceWhateverTheHitsDo) {
    const HitCase cases[] = {
        {100, {40}, false, 60, "a hit short of death"},
        {100, {60, 40}, true, 0, "health exactly 0 is death"},
        {100, {5000}, true, -4900, "far below 0 still pays once"},
        {100, {100, 100, 100}, true, 0, "later hits change nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset, rewards would carry over from case to case, giving 50 after the
        // second death instead of 25.
        GameManager::Instance().currentScore = 0;
        EnemyHealthManager* h = Enemy(c.health, 25);
        // All hits land in the same frame. With three hits of 100, the first brings health to 0
        // and the other two must leave both health and score as they are.
        for (float d : c.hits) h->gameObject().SendMessage("ReceiveDamage", Value(d));
        EXPECT_EQ(h->dead, c.dies);
        EXPECT_FLOAT_EQ(h->Health, c.healthAfter);
        EXPECT_EQ(GameManager::Instance().currentScore, c.dies ? 25 : 0);
        if (c.dies) {
            EXPECT_TRUE(h->GetComponent<Animator>()->GetBool("Dead"));
        }
        // Outlasts the one-second removal, so a dead enemy is gone before the next case begins.
        Run(1.1f);
    }
}

TEST_F(EnemyHealth, AnIntegerDamageMessageIsTakenAsAFloat) {
    EnemyHealthManager* h = Enemy(30, 10);
    h->gameObject().SendMessage("ReceiveDamage", Value(20));
    EXPECT_FLOAT_EQ(h->Health, 10.f);
}

TEST_F(EnemyHealth, ADeathShowsTheEffectAndPopUpDropsOneItemAndRemovesTheEnemyOneRealSecondLater) {
    EnemyHealthManager* h = Enemy(10, 30, {4, 0, 8});
    Ref<GameObject> enemy = &h->gameObject();
    h->ReceiveDamage(10);
    EXPECT_EQ(CountTagged("Respawn"), 1) << "one death effect";
    GameObject* fx = scene().FindWithTag("Respawn");
    EXPECT_NEAR(fx->transform().position().y, 2.f, 1e-4f);
    EXPECT_TRUE(popText->gameObject().activeSelf());
    EXPECT_EQ(popText->text, "30");
    EXPECT_EQ(Drops(), 1);
    // RandReward tells which item the death chose: 1 is the coin, anything else the health pack.
    GameObject* drop = scene().FindWithTag(h->RandReward == 1 ? "Coin" : "HealthPack");
    ASSERT_NE(drop, nullptr);
    // The enemy died at (4, 0, 8), so the drop appears 2 above it, at the same height as the
    // effect.
    EXPECT_NEAR(Vec3::Distance(drop->transform().position(), Vector3(4, 2, 8)), 0.f, 1e-4f);
    if (h->RandReward == 1) {
        EXPECT_NEAR(drop->transform().eulerAngles().y, 45.f, 0.01f) << "the coin keeps its own turn";
    }
    // Real time: the removal comes even with the game frozen.
    Time::timeScale = 0.f;
    // 0.9 s is just short of the removal and the further 0.2 s takes the total to 1.1 s, so the
    // two checks bracket the one-second mark.
    Run(0.9f);
    EXPECT_TRUE(enemy);
    Run(0.2f);
    EXPECT_FALSE(enemy);
    EXPECT_FALSE(popText->gameObject().activeSelf());
    EXPECT_EQ(Drops(), 1) << "the drop stays";
}

TEST_F(EnemyHealth, DropsAreCoinsAndHealthPacksInEqualMeasure) {
    int coins = 0, packs = 0;
    // Forty even picks average 20 of each item with a spread of about 3, so needing more than 8 of
    // both leaves wide room for chance. A reward of 1 adds only 40 points, well below the target
    // of 200.
    for (int i = 0; i < 40; ++i) {
        EnemyHealthManager* h = Enemy(1, 1);
        h->ReceiveDamage(1);
        (h->RandReward == 1 ? coins : packs)++;
    }
    EXPECT_EQ(CountTagged("Coin"), coins);
    EXPECT_EQ(CountTagged("HealthPack"), packs);
    EXPECT_GT(coins, 8);
    EXPECT_GT(packs, 8);
}

TEST_F(EnemyHealth, EachKindDiesItsOwnWay) {
    // The two flags act on different things. Either one swaps the Dead animation for the
    // explosion, while trafficCar alone decides the removal: the hull's own object stays and the
    // whole vehicle is hidden instead.
    struct Case {
        bool enemyCar, trafficCar;
        bool deadBool, explosionShown, markerGone, ownRemoved, vehicleHidden;
        const char* what;
    } cases[] = {
        {false, false, true, false, true, true, false, "enemy robot"},
        {true, false, false, true, true, true, false, "enemy car"},
        {false, true, false, true, true, false, true, "traffic car: its own map dot goes too"},
        {true, true, false, true, true, false, true, "both flags: car death, traffic removal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* vehicle = scene().CreateObject("Traffic Vehicle");
        // The hull with the health sits two levels below the vehicle, so hiding the vehicle means
        // reaching its top object and not just the hull's parent.
        GameObject* body = scene().CreateObject("Body", &vehicle->transform());
        GameObject* hull = scene().CreateObject("Hull", &body->transform());
        GameObject* boom = scene().CreateObject("Explosion", &hull->transform());
        boom->SetActive(false);
        auto* anim = hull->AddComponent<Animator>();
        anim->controller = EnemyController();
        auto* h = hull->AddComponent<EnemyHealthManager>();
        h->EnemyCar = c.enemyCar;
        h->TrafficCar = c.trafficCar;
        h->explosion = boom;
        auto* marker = hull->AddComponent<MinimapMarker>();
        Step();
        // The dot has to be visible first, or finding it hidden after the blow would prove
        // nothing.
        ASSERT_TRUE(marker->shown());
        Ref<GameObject> hullRef = hull;
        h->ReceiveDamage(1000);
        EXPECT_EQ(anim->GetBool("Dead"), c.deadBool);
        EXPECT_EQ(boom->activeSelf(), c.explosionShown);
        EXPECT_EQ(!marker->shown(), c.markerGone) << "the minimap dot goes at once";
        Run(1.1f);
        EXPECT_EQ(!hullRef, c.ownRemoved);
        EXPECT_EQ(!vehicle->activeSelf(), c.vehicleHidden);
        // Traffic cases leave the vehicle inactive but still in the scene; destroying it clears
        // its children too, whichever way the case ended.
        scene().DestroyImmediate(vehicle);
    }
}

TEST_F(EnemyHealth, TheKillThatReachesTheTargetStillDropsAndIsRemoved) {
    // 190 plus the reward of 20 gives 210, past the target of 200. Completing the level sets the
    // score back to 0, yet the text keeps the final 210/200.
    GameManager::Instance().currentScore = 190;
    EnemyHealthManager* h = Enemy(10, 20);
    Ref<GameObject> enemy = &h->gameObject();
    h->ReceiveDamage(10);
    EXPECT_EQ(level->reports, 1) << "completed inside the first step of the removal";
    EXPECT_EQ(scoreText->text, "Score: 210/200");
    EXPECT_EQ(GameManager::Instance().currentScore, 0);
    EXPECT_EQ(Drops(), 1);
    Run(1.1f);
    EXPECT_FALSE(enemy);
}

struct BlastCase {
    int layer;
    bool health;
    bool damaged, pushed;
    const char* what;
};

TEST_F(EnemyHealth, TheBlastTriggerHitsEnemiesOnTheirLayersAndPushesLooseBodies) {
    const BlastCase cases[] = {
        {10, true, true, false, "enemy layer"},
        {11, true, true, false, "enemy vehicle layer"},
        {10, false, false, false, "enemy layer without health"},
        {8, true, false, true, "loose body: pushed, not damaged"},
        {0, true, false, false, "default layer"},
    };
    GameObject* blast = scene().CreateObject("Blast");
    blast->transform().SetPosition({0, 0, 0});
    auto* trigger = blast->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    trigger->SetRadius(3.f);
    blast->AddComponent<CollisionCheck>();
    int x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own place, 40 m from the last and far outside the trigger's radius of
        // 3. The thing sits 1 m to the +x side, so a push away from the centre must give a
        // positive x velocity.
        blast->transform().SetPosition({float(x), 50, 0});
        GameObject* g = scene().CreateObject("Thing");
        g->layer = c.layer;
        g->transform().SetPosition({float(x) + 1.f, 50, 0});
        g->AddComponent<BoxCollider>();
        auto* rb = g->AddComponent<Rigidbody>();
        // With gravity on, falling alone would pass the speed check and look like a push.
        rb->useGravity = false;
        EnemyHealthManager* h = nullptr;
        if (c.health) {
            h = g->AddComponent<EnemyHealthManager>();
            h->Health = h->TotalHealth = 1000.f;
        }
        Step(3);
        if (h) {
            // A drop from 1000 to exactly 500 also shows that the blast hits once, although the
            // body spends several steps inside the trigger.
            EXPECT_FLOAT_EQ(h->Health, c.damaged ? 500.f : 1000.f);
        }
        EXPECT_EQ(glm::length(rb->velocity()) > 0.01f, c.pushed);
        if (c.pushed) {
            EXPECT_GT(rb->velocity().x, 0.f) << "away from the blast";
        }
        scene().DestroyImmediate(g);
        x += 40;
    }
}

}  // namespace
