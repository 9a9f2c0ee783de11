// Crates in the street: a blow of at least BreakDamage or an impact of at least BreakSpeed breaks
// one into its splinters, which fly apart and are gone a few seconds later; weaker hits leave it
// standing; a broken crate stays gone.
#include <gtest/gtest.h>

#include "EnemyTestKit.h"
#include "enemies/BreakableCrate.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;
using namespace enemykit;

namespace {

// Stands crates on a floor and hits them in two ways: with a ReceiveDamage message, or with a
// heavy body thrown by Fling. MakeCrate gives each crate the shared pieces template and thresholds
// of 20 damage and 7 m/s. After stepping the scene, a break shows as two live splinters and no
// crate.
class Crate : public EnemyTest {
protected:
    Crate() {
        // Physics ground under the crate.
        GameObject* floor = scene().CreateObject("Floor");
        floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        floor->transform().SetPosition({0, -0.5f, 0});
        // Both splinters hang under a root whose Destroy lifetime of 3 s takes them away together.
        // A starts 0.4 towards +x and B 0.4 towards -x, which fixes the outward direction of each.
        pieces = Template("templates/TestCrateBreak.json", {
            {{"id", 1}, {"name", "Crate Break"}, {"components", {{{"type", "Destroy"}, {"lifetime", 3.0}}}}},
            {{"id", 2}, {"name", "Splinter A"}, {"parent", 1}, {"position", {0.4, 0.4, 0}},
             {"components", {{{"type", "BoxCollider"}, {"size", {0.4, 0.1, 0.2}}}, {{"type", "Rigidbody"}, {"mass", 2.0}}}}},
            {{"id", 3}, {"name", "Splinter B"}, {"parent", 1}, {"position", {-0.4, 0.4, 0}},
             {"components", {{{"type", "BoxCollider"}, {"size", {0.4, 0.1, 0.2}}}, {{"type", "Rigidbody"}, {"mass", 2.0}}}}},
        });
    }

    BreakableCrate* MakeCrate(Vector3 at) {
        GameObject* g = scene().CreateObject("Crate");
        g->layer = 10;
        g->transform().SetPosition(at);
        auto* box = g->AddComponent<BoxCollider>();
        box->SetSize({1, 1, 1});
        // Raises the 1 m box by half its height so that its base is at the object's origin; a
        // crate placed at y = 0 then rests on the floor instead of sinking into it.
        box->center = {0, 0.5f, 0};
        g->AddComponent<Rigidbody>()->mass = 25.f;
        auto* c = g->AddComponent<BreakableCrate>();
        c->BreakDamage = 20.f;
        c->BreakSpeed = 7.f;
        c->Pieces = pieces;
        return c;
    }

    int Splinters() { return CountNamed("Splinter A") + CountNamed("Splinter B"); }
    int CountNamed(const std::string& name) {
        int n = 0;
        for (GameObject* g : scene().objects())
            if (g->name == name && !g->destroyRequested()) ++n;
        return n;
    }

    // A heavy body flung at the crate from 3 m to its west, along +x at `speed` m/s.
    Rigidbody* Fling(float speed) {
        GameObject* g = scene().CreateObject("Ram");
        g->transform().SetPosition({-3.f, 0.6f, 0.f});
        g->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        auto* rb = g->AddComponent<Rigidbody>();
        rb->mass = 800.f;
        // Without gravity the ram keeps its height: its box spans y 0.1 to 1.1, clear of the
        // floor, so nothing slows it before the crate.
        rb->useGravity = false;
        Step();
        rb->SetVelocity({speed, 0, 0});
        return rb;
    }

    std::shared_ptr<SceneTemplate> pieces;
};

struct Blow {
    float damage;
    bool breaks;
};

class CrateBlow : public Crate, public ::testing::WithParamInterface<Blow> {};

TEST_P(CrateBlow, BreaksIntoItsSplintersOnlyWhenOneBlowIsAtLeastItsBreakDamage) {
    BreakableCrate* crate = MakeCrate({0, 0, 0});
    // The Ref turns false once the object is destroyed, so it can still be tested after a break,
    // when the crate pointer must not be used.
    Ref<GameObject> obj = &crate->gameObject();
    Step();
    obj->SendMessage("ReceiveDamage", GetParam().damage);
    Step();
    EXPECT_EQ(!obj, GetParam().breaks) << "the crate is removed exactly when it breaks";
    EXPECT_EQ(Splinters(), GetParam().breaks ? 2 : 0);
}

// 19.9 and 20 sit on either side of the threshold, so a blow exactly equal to BreakDamage has to
// break the crate.
INSTANTIATE_TEST_SUITE_P(Blows, CrateBlow,
                         ::testing::Values(Blow{5.f, false}, Blow{19.9f, false}, Blow{20.f, true}, Blow{60.f, true}));

TEST_F(Crate, SeveralLightBlowsDoNotAddUpToABreak) {
    BreakableCrate* crate = MakeCrate({0, 0, 0});
    Step();
    // If blows added up, the second would already reach 30, past the 20 needed.
    for (int i = 0; i < 10; ++i) {
        crate->gameObject().SendMessage("ReceiveDamage", 15.f);
        Step();
    }
    EXPECT_FALSE(crate->IsDead());
    EXPECT_EQ(Splinters(), 0);
}

TEST_F(Crate, AFastImpactBreaksItAndASlowOneOnlyPushesIt) {
    BreakableCrate* crate = MakeCrate({0, 0, 0});
    Ref<GameObject> obj = &crate->gameObject();
    Rigidbody* slow = Fling(2.f);
    Run(2.f);
    ASSERT_TRUE(obj) << "a push at 2 m/s leaves it whole";
    EXPECT_GT(obj->transform().position().x, 0.3f) << "and shoves it along";
    // Left in place, the slow ram would stand between the crate and the next one.
    scene().DestroyImmediate(&slow->gameObject());

    Vector3 at = obj->transform().position();
    Rigidbody* fast = Fling(14.f);
    // The crate has slid east while Fling starts at a fixed x of -3, so the ram is moved to 3 m
    // west of where the crate is now.
    fast->transform().SetPosition({at.x - 3.f, 0.6f, at.z});
    Run(1.f);
    EXPECT_FALSE(obj) << "an impact at 14 m/s breaks it";
    EXPECT_EQ(Splinters(), 2);
}

TEST_F(Crate, SplintersFlyOutwardAndUpThenAreGoneAndTheCrateNeverComesBack) {
    // With the crate at x = 5, splinter A starts at x 5.4 and y 0.4, the same bounds that its
    // later position has to exceed.
    BreakableCrate* crate = MakeCrate({5, 0, 5});
    Step();
    crate->gameObject().SendMessage("ReceiveDamage", 100.f);
    // A second blow in the same frame (and a call after) makes no second set of splinters.
    crate->gameObject().SendMessage("ReceiveDamage", 100.f);
    crate->Break();
    Step();
    ASSERT_EQ(Splinters(), 2);
    GameObject* a = nullptr;
    for (GameObject* g : scene().objects())
        if (g->name == "Splinter A") a = g;
    ASSERT_TRUE(a);
    Step(6);
    Vector3 p = a->transform().position();
    EXPECT_GT(p.x, 5.4f) << "splinter A started east of the middle and flies east";
    EXPECT_GT(p.y, 0.4f) << "and up";
    Run(4.f);
    EXPECT_EQ(Splinters(), 0) << "the splinters are gone after their lifetime";
    EXPECT_EQ(CountNamed("Crate"), 0) << "and the crate stays gone";
}

}  // namespace
