// The order of component hooks within a frame and across activation, enabling and destruction.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

using namespace engine;

namespace {

// Turns hook calls into text such as "a.Start" and compares the resulting list with the expected
// order. The fixture points g_trace at its own list, Tracer components append to it, and tests
// clear it after their setup so that only the calls under study remain. Later tests cover teardown
// callbacks that destroy objects or look up tags, and check the outcome through Ref handles,
// counts and a static result instead of the trace.
std::vector<std::string>* g_trace = nullptr;

class Tracer : public Component {
public:
    // Told apart by label when several tracers share the list; hooks that run before a test sets
    // it are recorded under "t".
    std::string label = "t";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // The null check lets hooks run when no fixture is listening, for example while the engine is
    // torn down after TearDown.
    void Note(const char* what) { if (g_trace) g_trace->push_back(label + "." + what); }
    FIELDS(Tracer, label)
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    // Runs before the members are destroyed, so hooks fired by the engine's own destruction are
    // not recorded.
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
    testkit::TestEngine t;
};

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtCreationStartBeforeTheFirstUpdate) {
    auto* g = t.scene().CreateObject("A");
    g->AddComponent<Tracer>()->label = "a";
    // Label is set after AddComponent returned: Awake and OnEnable ran with the default label.
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    trace.clear();
    // Made equal to the frame length below, so that exactly one fixed step falls into the frame.
    Time::fixedDeltaTime = 0.02f;
    t.engine().Frame(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowAccumulatedScaledTime) {
    auto* g = t.scene().CreateObject("A");
    g->AddComponent<Tracer>();
    struct Case { float timeScale; float frame; int frames; int expectedFixed; };
    // Expected steps are frames * frame * timeScale / 0.02: the first row gives 10 * 0.01 * 1 /
    // 0.02 = 5, the third 10 * 0.02 * 0.5 / 0.02 = 5.
    const Case cases[] = {
        {1.f, 0.01f, 10, 5},   // two frames make one 0.02 s step
        {1.f, 0.05f, 2, 5},    // 0.1 s makes five steps, two or three per frame
        {0.5f, 0.02f, 10, 5},  // half speed: half the steps
        {0.f, 0.02f, 10, 0},   // frozen: no step at all
    };
    for (const auto& c : cases) {
        Time::timeScale = c.timeScale;
        t.engine().Frame(0.f);  // drain leftovers of the previous case
        trace.clear();
        for (int i = 0; i < c.frames; ++i) t.engine().Frame(c.frame);
        int fixed = int(std::count(trace.begin(), trace.end(), "t.FixedUpdate"));
        int updates = int(std::count(trace.begin(), trace.end(), "t.Update"));
        // One step of tolerance covers a remainder carried over from the case before and float
        // rounding at a step boundary.
        EXPECT_NEAR(fixed, c.expectedFixed, 1) << "time scale " << c.timeScale << ", frame " << c.frame;
        EXPECT_EQ(updates, c.frames) << "Update runs every frame, frozen or not";
    }
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndReactivationDoesNotAwakeAgain) {
    auto* parent = t.scene().CreateObject("P");
    parent->AddComponent<Tracer>()->label = "p";
    auto* child = t.scene().CreateObject("C", &parent->transform());
    child->AddComponent<Tracer>()->label = "c";
    // Gets Start out of the way, so the lists below hold only what SetActive causes.
    t.Step();
    trace.clear();
    parent->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched by its parent, which is why it comes back when the parent
    // does.
    EXPECT_TRUE(child->activeSelf());
    trace.clear();
    t.Step();
    EXPECT_TRUE(trace.empty()) << "inactive objects run no hooks";
    parent->SetActive(true);
    // The whole list is compared, so a second Awake or Start would fail here.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, AnInactiveObjectAwakesWhenFirstActivated) {
    auto* g = t.scene().CreateObject("A");
    g->SetActive(false);
    // On an inactive object even Awake is put off, unlike the active case where AddComponent runs
    // it before returning.
    g->AddComponent<Tracer>();
    EXPECT_TRUE(trace.empty());
    g->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto* g = t.scene().CreateObject("Doomed");
    auto* tr = g->AddComponent<Tracer>();
    // The Ref turns false once the object is gone, whereas the raw pointer g must not be used
    // after that.
    Ref<GameObject> ref(g);
    // Lets the victim awake and start first, so the next frame shows only its regular hooks and
    // its teardown.
    t.engine().Frame(0.02f);
    trace.clear();

    class Killer : public Component {
    public:
        GameObject* victim = nullptr;
        bool updatedAfter = false;
        void Update() override {
            if (victim) Destroy(victim);
        }
    };
    auto* k = t.scene().CreateObject("Killer")->AddComponent<Killer>();
    k->victim = g;
    (void)tr;
    // The trace ends with OnDisable and OnDestroy after LateUpdate, which shows that Destroy only
    // queues the object.
    t.engine().Frame(0.02f);  // Killer starts and destroys in its Update; the victim still updates and late-updates
    EXPECT_FALSE(ref) << "gone after the end of the frame";
    EXPECT_EQ(trace, (std::vector<std::string>{"t.FixedUpdate", "t.Update", "t.LateUpdate", "t.OnDisable", "t.OnDestroy"}));
    EXPECT_EQ(t.scene().Find("Doomed"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    auto* g = t.scene().CreateObject("Later");
    Ref<GameObject> ref(g);
    Destroy(g, 1.f);
    t.RunFor(0.9f);
    EXPECT_TRUE(ref);
    // 0.9 + 0.2 = 1.1 s of game time, just past the delay of 1 s.
    t.RunFor(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildren) {
    auto* p = t.scene().CreateObject("P");
    auto* c = t.scene().CreateObject("C", &p->transform());
    c->AddComponent<Tracer>()->label = "c";
    Ref<GameObject> child(c);
    trace.clear();
    // Works without stepping a frame: the child's hooks have run and the scene is empty when the
    // call returns.
    DestroyImmediate(p);
    EXPECT_FALSE(child);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
    EXPECT_TRUE(t.scene().objects().empty());
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsHooksButNotItsObject) {
    auto* g = t.scene().CreateObject("A");
    auto* c = g->AddComponent<Tracer>();
    t.Step();
    trace.clear();
    c->SetEnabled(false);
    t.Step();
    // A full step has passed, so the missing Update and LateUpdate entries show that a disabled
    // component is skipped.
    EXPECT_EQ(trace, (std::vector<std::string>{"t.OnDisable"}));
    EXPECT_TRUE(g->activeInHierarchy());
}

TEST_F(LifecycleTest, TagLookupFindsActiveObjectsOnly) {
    auto* a = t.scene().CreateObject("A");
    a->SetTag("Enemy");
    auto* b = t.scene().CreateObject("B");
    b->SetTag("Enemy");
    a->SetActive(false);
    // The first object carries the same tag and is older, but being inactive it must not be the
    // answer.
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), b);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 1u);
    b->SetTag("Player");
    // Retagging the only active enemy has to take it out of the old tag's results as well as add
    // it to the new.
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), b);
}

TEST_F(LifecycleTest, ComponentLookupsInChildrenAndParentsSkipInactiveWhenAsked) {
    auto* root = t.scene().CreateObject("Root");
    auto* mid = t.scene().CreateObject("Mid", &root->transform());
    auto* leaf = t.scene().CreateObject("Leaf", &mid->transform());
    auto* deep = leaf->AddComponent<Tracer>();
    EXPECT_EQ(root->GetComponentInChildren<Tracer>(), deep);
    EXPECT_EQ(leaf->GetComponentInParent<Tracer>(), deep);
    mid->SetActive(false);
    // The leaf's own flag is still on; it is skipped because an ancestor is inactive.
    EXPECT_EQ(root->GetComponentInChildren<Tracer>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Tracer>(/*includeInactive=*/true), deep);
    EXPECT_EQ(root->transform().Find("Mid/Leaf"), &leaf->transform());
    // A plain name is searched for below the direct children too, and unlike the component lookup
    // it finds objects under an inactive parent.
    EXPECT_EQ(root->transform().Find("Leaf"), &leaf->transform());
}

}  // namespace

namespace {

// A component that destroys another object (or itself) at once from its own teardown.
class Chain : public Component {
public:
    GameObject* other = nullptr;
    int destroyed = 0;
    void OnDestroy() override {
        ++destroyed;
        // A null other ends the chain.
        if (other) DestroyImmediate(other);
    }
};

TEST(Teardown, DestroyImmediateFromATeardownCallbackOnAnObjectAlreadyGoingIsSafe) {
    testkit::TestEngine t;
    auto* parent = t.scene().CreateObject("Parent");
    auto* child = t.scene().CreateObject("Child", &parent->transform());
    auto* onParent = parent->AddComponent<Chain>();
    auto* onChild = child->AddComponent<Chain>();
    onParent->other = child;   // already in the teardown when the parent's callback runs
    onChild->other = parent;   // and the other way round
    Ref<GameObject> p(parent), c(child);
    // Whichever callback runs first asks for the other object, whose callback asks for the first
    // again. A teardown that started over for an object already going would never end.
    DestroyImmediate(parent);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_TRUE(t.scene().objects().empty());
}

}  // namespace

namespace {

// Looks up tagged objects while its scene is being unloaded, as a teardown callback may.
class TagLooker : public Component {
public:
    // Static, so the result outlives the component. -1 means the callback never ran, which keeps
    // that apart from a lookup that found nothing.
    static inline int found = -1;
    void OnDestroy() override { found = GameObject::FindWithTag("Enemy") ? 1 : 0; }
};

TEST(Teardown, AnUnloadingSceneLetsTeardownCallbacksLookUpTagsSafely) {
    testkit::TestEngine t;
    // Many tagged objects make it likely that some are already destroyed and others not when the
    // looker's callback runs.
    for (int i = 0; i < 50; ++i) t.scene().CreateObject("Enemy " + std::to_string(i))->SetTag("Enemy");
    t.scene().CreateObject("Looker")->AddComponent<TagLooker>();
    TagLooker::found = -1;
    t.engine().scenes().CreateScene("Next");  // unloads the old scene, objects going in any order
    EXPECT_EQ(TagLooker::found, 0) << "an unloading scene answers no tag lookups";
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), nullptr);
}

}  // namespace
