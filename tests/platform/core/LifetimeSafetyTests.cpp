// Object lifetimes under pressure: O(1) destruction that keeps lookups in creation order, lookups
// that stay valid while the caller spawns and destroys, callbacks that make or destroy objects
// while the engine is walking them, and service walks that see services made during them.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

using namespace engine;

namespace {

// Puts objects, scenes and services through changes at awkward moments and checks that lookups,
// walks and ownership hold. Ref handles and counters kept outside the components tell what is left
// after a destruction, and small services write their calls to g_calls to show the order of a
// walk. The last tests move an object between scenes and nest one engine inside another, to check
// that each scene and engine keeps its own state.
GameObject* Tagged(Scene& s, const char* name, const char* tag) {
    GameObject* g = s.CreateObject(name);
    g->SetTag(tag);
    return g;
}

TEST(Lifetime, LookupsAnswerTheFirstMadeAfterObjectsAreDestroyedOutOfOrder) {
    testkit::TestEngine t;
    Scene& s = t.scene();
    GameObject* first = Tagged(s, "Crate", "Loot");
    GameObject* middle = Tagged(s, "Barrel", "Loot");
    GameObject* second = Tagged(s, "Crate", "Loot");
    GameObject* last = Tagged(s, "Crate", "Loot");
    s.DestroyImmediate(middle);  // the last object is moved into its slot
    EXPECT_EQ(s.Find("Crate"), first);
    EXPECT_EQ(s.FindWithTag("Loot"), first);
    // With the last object moved into the freed slot, plain storage order would read first, last,
    // second. The lists still have to come back in creation order.
    EXPECT_EQ(s.FindGameObjectsWithTag("Loot"), (std::vector<GameObject*>{first, second, last}));
    EXPECT_EQ(s.rootObjects(), (std::vector<GameObject*>{first, second, last}));
    s.DestroyImmediate(first);
    EXPECT_EQ(s.Find("Crate"), second);
    EXPECT_EQ(s.FindWithTag("Loot"), second);
    // Untagged objects are not indexed but can still be looked up.
    GameObject* plain = s.CreateObject("Plain");
    // A new object carries the tag "Untagged" without being given it.
    EXPECT_EQ(s.FindWithTag("Untagged"), plain);
    second->SetTag("Untagged");
    // Now two objects match, and second wins because it was made before plain, though it got the
    // tag later.
    EXPECT_EQ(s.FindWithTag("Untagged"), second);
    EXPECT_EQ(s.FindGameObjectsWithTag("Loot"), (std::vector<GameObject*>{last}));
}

TEST(Lifetime, TagListsStayValidWhileTheCallerSpawnsAndDestroys) {
    testkit::TestEngine t;
    Scene& s = t.scene();
    for (int i = 0; i < 3; ++i) Tagged(s, "Enemy", "Enemy");
    // Held by reference on purpose: a list that grew in place would break the loop below or make
    // it run on over the newcomers.
    const auto& enemies = s.FindGameObjectsWithTag("Enemy");
    ASSERT_EQ(enemies.size(), 3u);
    // Each enemy calls for reinforcements and the first falls: the list in hand does not change.
    int visited = 0;
    for (GameObject* e : enemies) {
        ++visited;
        // Adds 60 objects under the very tag being walked, 20 for each of the three enemies.
        for (int k = 0; k < 20; ++k) Tagged(s, "Reinforcement", "Enemy");
        EXPECT_EQ(e->tag(), "Enemy");
    }
    Destroy(enemies[0]);
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(enemies.size(), 3u);
    t.Step();
    // 3 + 3 * 20 - 1 = 62. After the step the old list may hold a pointer to a destroyed object,
    // so a fresh lookup is made.
    EXPECT_EQ(s.FindGameObjectsWithTag("Enemy").size(), 62u);
}

TEST(Lifetime, DestroyThenDontDestroyOnLoadLeavesNoZombie) {
    testkit::TestEngine t;
    Ref<GameObject> now = t.scene().CreateObject("Now");
    Ref<GameObject> later = t.scene().CreateObject("Later");
    Destroy(now.get());
    Destroy(later.get(), 0.5f);
    // Destroy has only marked the object at this point, so it can still be dereferenced and moved.
    DontDestroyOnLoad(*now);
    DontDestroyOnLoad(*later);
    t.Step();
    EXPECT_FALSE(now) << "the destruction asked for follows it into the persistent scene";
    ASSERT_TRUE(later);
    // The old scene goes here, so a later that had stayed in it would vanish now and not through
    // its delay.
    t.engine().scenes().CreateScene("Next");
    t.RunFor(0.6f);
    EXPECT_FALSE(later) << "so does a delayed one";
    EXPECT_TRUE(t.engine().scenes().persistentScene().objects().empty());
}

class Spawner : public Component {
public:
    Ref<GameObject>* made = nullptr;
    // The counter lives in the test, because the component is gone by the time it is read.
    int* childDestroyed = nullptr;
    // Defined below Witness, since its body needs that type complete.
    void OnDestroy() override;
    FIELDS(Spawner)
};
class Witness : public Component {
public:
    int* destroyed = nullptr;
    // There is no null check, so destroyed must be set right after the component is added.
    void OnDestroy() override { ++*destroyed; }
    FIELDS(Witness)
};
void Spawner::OnDestroy() {
    // The parent is this component's own object, already in its teardown, so a walk over a child
    // list taken earlier would miss the newcomer.
    GameObject* child = scene().CreateObject("LateChild", &transform());
    child->AddComponent<Witness>()->destroyed = childDestroyed;
    *made = child;
}

TEST(Lifetime, AChildMadeInOnDestroyUnderADyingParentGoesWithIt) {
    testkit::TestEngine t;
    Ref<GameObject> late;
    int childDestroyed = 0;
    GameObject* root = t.scene().CreateObject("Root");
    GameObject* dying = t.scene().CreateObject("Dying", &root->transform());
    auto* sp = dying->AddComponent<Spawner>();
    sp->made = &late;
    sp->childDestroyed = &childDestroyed;
    // Only the root is asked to go; Dying, and through it the late child, must follow.
    Destroy(root);
    t.Step();
    EXPECT_TRUE(t.scene().objects().empty());
    EXPECT_FALSE(late);
    EXPECT_EQ(childDestroyed, 1) << "the late child had its own OnDestroy";
    t.Step();
}

// Scene services that record the order they are called in; the first makes a new one mid-walk.
std::vector<std::string>* g_calls = nullptr;
// Each pair of arguments is a type of its own, so a scene can hold several recorders side by side,
// each with its own order and letter.
template <int Order, char Name>
class Recorder : public Service {
public:
    explicit Recorder(Scene&) {}
    int order() const override { return Order; }
    // g_calls must point at a list before a frame is stepped.
    void AfterUpdate(float) override { g_calls->push_back(std::string(1, Name)); }
};
class Maker : public Service {
public:
    explicit Maker(Scene& s) : scene_(s) {}
    int order() const override { return 0; }
    void AfterUpdate(float) override {
        g_calls->push_back("M");
        // Makes the service on the first call and finds the existing one in later frames, so it is
        // added once.
        scene_.GetService<Recorder<-5, 'N'>>();  // sorts before everything
    }
    Scene& scene_;
};

TEST(Lifetime, AServiceMadeDuringAWalkJoinsTheNextOneAndNoneRunsTwice) {
    testkit::TestEngine t;
    std::vector<std::string> calls;
    g_calls = &calls;
    t.scene().GetService<Maker>();
    t.scene().GetService<Recorder<10, 'B'>>();
    t.Step();
    // Inserting N at order -5 shifts M and B along by one. A walk by bare index would then call M
    // a second time; here N waits for the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"M", "B"}));
    calls.clear();
    t.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"N", "M", "B"}));
    g_calls = nullptr;
}

TEST(Lifetime, ServicesOfEqualOrderRunInTheOrderTheyWereMade) {
    // The two variants create the same types in opposite orders, so an order derived from the type
    // or letter would fail one of them.
    for (int variant = 0; variant < 2; ++variant) {
        testkit::TestEngine t;
        std::vector<std::string> calls;
        g_calls = &calls;
        if (variant == 0) {
            t.scene().GetService<Recorder<3, 'a'>>();
            t.scene().GetService<Recorder<3, 'b'>>();
            t.scene().GetService<Recorder<3, 'c'>>();
            t.scene().GetService<Recorder<3, 'd'>>();
            t.Step();
            EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "d"}));
        } else {
            t.scene().GetService<Recorder<3, 'd'>>();
            t.scene().GetService<Recorder<3, 'c'>>();
            t.scene().GetService<Recorder<3, 'b'>>();
            t.scene().GetService<Recorder<3, 'a'>>();
            t.Step();
            EXPECT_EQ(calls, (std::vector<std::string>{"d", "c", "b", "a"}));
        }
        g_calls = nullptr;
    }
}

// A service component in the style of the engine's own (physics, animation, agents): registered
// with its scene's service while enabled.
class Registry : public Service {
public:
    explicit Registry(Scene&) {}
    // Raw pointers that the registry does not own: each member has to take itself out before it
    // goes.
    std::vector<Component*> members;
};
class Member : public Component {
public:
    int leaves = 0, enters = 0, disables = 0;
    // Enabling and disabling handle the ordinary case; the two scene hooks below do the same when
    // the object changes scene while staying enabled.
    void OnEnable() override { scene().GetService<Registry>().members.push_back(this); }
    void OnDisable() override {
        ++disables;
        std::erase(scene().GetService<Registry>().members, this);
    }
    // Must run while scene() still gives the old scene, or the wrong registry would be searched
    // and a stale pointer left behind.
    void OnSceneLeaving() override {
        ++leaves;
        std::erase(scene().GetService<Registry>().members, this);
    }
    void OnSceneEntered() override {
        ++enters;
        scene().GetService<Registry>().members.push_back(this);
    }
    FIELDS(Member)
};

TEST(Lifetime, AnObjectKeptAcrossLoadsLeavesTheOldScenesServicesAndJoinsTheNew) {
    testkit::TestEngine t;
    Scene& old = t.scene();
    GameObject* g = old.CreateObject("Keeper");
    auto* parentMember = g->AddComponent<Member>();
    auto* childMember = old.CreateObject("Part", &g->transform())->AddComponent<Member>();
    auto* off = old.CreateObject("Off", &g->transform())->AddComponent<Member>();
    // It leaves the registry here through OnDisable, so the move must neither remove it again nor
    // sign it up in the new scene.
    off->SetEnabled(false);
    // Moves the whole family: the child follows its parent into the persistent scene and gets its
    // own pair of scene hooks.
    DontDestroyOnLoad(*g);
    Scene& kept = t.engine().scenes().persistentScene();
    EXPECT_TRUE(old.GetService<Registry>().members.empty());
    EXPECT_EQ(kept.GetService<Registry>().members, (std::vector<Component*>{parentMember, childMember}));
    EXPECT_EQ(parentMember->leaves, 1);
    EXPECT_EQ(childMember->enters, 1);
    EXPECT_EQ(off->leaves + off->enters, 0) << "a disabled component is in no service";
    EXPECT_EQ(parentMember->disables, 0) << "a scene move is not a disable for game code";
    t.engine().scenes().CreateScene("Next");
    // Unloading the old scene must not disturb members that have already moved.
    EXPECT_EQ(kept.GetService<Registry>().members.size(), 2u);
}

TEST(Lifetime, AnEngineMadeInsideAnotherLeavesItsClockRandomNumbersAndAssetsAlone) {
    std::vector<int> alone;
    {
        testkit::TestEngine game;
        // The reference run: five draws from a fresh engine, later compared with two draws, a
        // nested engine and three more. This relies on test engines starting from the same random
        // state.
        for (int i = 0; i < 5; ++i) alone.push_back(Random::Range(0, 1 << 30));
    }
    testkit::TestEngine game;
    std::vector<int> drawn;
    for (int i = 0; i < 2; ++i) drawn.push_back(Random::Range(0, 1 << 30));
    game.RunFor(1.f);
    // Set after the run, so that second was played at full speed and the outer clock stands at
    // 1.0.
    Time::timeScale = 0.5f;
    auto asset = std::make_shared<int>(7);
    Assets::Put<int>("numbers/seven", asset);
    {
        testkit::TestEngine test;
        EXPECT_EQ(Time::time, 0.0) << "the inner engine has a clock of its own";
        EXPECT_EQ(Assets::PathOf(asset.get()), "") << "and a cache of its own";
        // Ten draws that would shift the outer sequence if both engines shared a generator.
        for (int i = 0; i < 10; ++i) Random::Range(0, 100);
        test.RunFor(3.f);
    }
    for (int i = 0; i < 3; ++i) drawn.push_back(Random::Range(0, 1 << 30));
    EXPECT_EQ(drawn, alone);
    // A shared clock would show the inner engine's three seconds as well.
    EXPECT_NEAR(Time::time, 1.0, 1e-6);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    EXPECT_EQ(Assets::PathOf(asset.get()), "numbers/seven");
    // Destroying the inner engine must make the outer one current again.
    EXPECT_EQ(&Engine::Current(), &game.engine());
}

}  // namespace
