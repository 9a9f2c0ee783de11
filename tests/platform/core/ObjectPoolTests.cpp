// Pooled objects: asleep while pooled, woken by Spawn, back by Return or when their lifetime ends.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "TestKit.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneTemplate.h"
#include "platform/core/TemplatePools.h"
#include "platform/core/TypeRegistry.h"

using namespace engine;

namespace {

// Checks how a pool builds, hands out, takes back and gives up objects, by counting the lifecycle
// calls that reach their components. A factory or a scene template supplies the copies; Spawn
// hands one out awake, Take leaves it asleep until Wake, and Return, Despawn or an expired
// lifetime puts it back. Shell writes into a Counts held by the test, so the totals span the
// copies that share it, while Gauge counts per component to tell a reuse from a first hand-out.
// Later tests cover restored template state, references that go stale on return, trimming and
// scene switches.
struct Counts {
    int awake = 0, enable = 0, start = 0, update = 0, disable = 0, destroy = 0;
};

class Shell : public Component {
public:
    float speed = 1;  // metres per second, any
    // Null until the factory sets it, so each callback tests it first. It is not listed in FIELDS,
    // so a Shell built from a template keeps it null and counts nothing.
    Counts* counts = nullptr;
    void Awake() override { if (counts) ++counts->awake; }
    void OnEnable() override { if (counts) ++counts->enable; }
    void Start() override { if (counts) ++counts->start; }
    void Update() override { if (counts) ++counts->update; }
    void OnDisable() override { if (counts) ++counts->disable; }
    void OnDestroy() override { if (counts) ++counts->destroy; }
    FIELDS(Shell, speed)
};

// Objects built in code: a root with a Shell and one child.
ObjectPool::Factory ShellFactory(Counts& counts) {
    return [&counts](Scene& s) {
        GameObject* g = s.CreateObject("Shell");
        g->AddComponent<Shell>()->counts = &counts;
        s.CreateObject("Glow", &g->transform());
        return g;
    };
}

struct ObjectPoolTest : ::testing::Test {
    testkit::TestEngine t;
    Counts counts;
};

TEST_F(ObjectPoolTest, PrewarmedObjectsSleepWithoutWaking) {
    // The second argument is how many copies are built up front, before anyone asks for one.
    ObjectPool pool(ShellFactory(counts), 3);
    EXPECT_EQ(pool.available(), 3);
    EXPECT_EQ(pool.inUse(), 0);
    // Three frames pass, so a copy wrongly left active would have had its Awake, OnEnable and
    // Update by now.
    t.Step(3);
    EXPECT_EQ(counts.awake, 0);
    EXPECT_EQ(counts.enable, 0);
    EXPECT_EQ(counts.update, 0);
    EXPECT_EQ(t.scene().Find("Shell"), nullptr) << "sleeping objects are inactive";
    EXPECT_EQ(t.scene().perFrameCount(), 0u) << "and in no per-frame list";
}

TEST_F(ObjectPoolTest, SpawnAndReturnRunTheLifecycleOnTheWayOutAndBack) {
    ObjectPool pool(ShellFactory(counts), 1);
    // With one copy in the pool, enable and disable grow by one a round and update by two, one for
    // each frame stepped while awake. After round 3 they stand at 3, 3 and 6.
    for (int round = 1; round <= 3; ++round) {
        GameObject* g = pool.Spawn(Vector3(round, 0, 0), Quaternion(1, 0, 0, 0));
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->activeInHierarchy());
        EXPECT_EQ(g->transform().position(), Vector3(round, 0, 0));
        EXPECT_EQ(counts.enable, round);
        t.Step(2);
        EXPECT_EQ(counts.update, 2 * round);
        EXPECT_EQ(t.scene().perFrameCount(), 1u);
        pool.Return(g);
        EXPECT_FALSE(g->activeSelf());
        EXPECT_EQ(counts.disable, round);
        t.Step(2);
        EXPECT_EQ(counts.update, 2 * round) << "no Update while pooled";
        EXPECT_EQ(t.scene().perFrameCount(), 0u);
    }
    // Awake and Start belong to the object's whole life and not to a single hand-out, so three
    // spawns leave them at 1.
    EXPECT_EQ(counts.awake, 1);
    EXPECT_EQ(counts.start, 1);
    EXPECT_EQ(counts.destroy, 0);
    EXPECT_EQ(pool.size(), 1) << "one object served every round";
}

TEST_F(ObjectPoolTest, AnEmptyPoolGrows) {
    ObjectPool pool(ShellFactory(counts), 1);
    GameObject* a = pool.Spawn(Vector3(0), Quaternion(1, 0, 0, 0));
    // The one prewarmed copy is already out, so this call has to build a second one instead of
    // returning null.
    GameObject* b = pool.Spawn(Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.inUse(), 2);
    EXPECT_EQ(pool.available(), 0);
    pool.Return(a);
    // b is still out, so a is the only sleeping copy and the result is certain.
    EXPECT_EQ(pool.Spawn(Vector3(0), Quaternion(1, 0, 0, 0)), a) << "a returned object is served again";
}

TEST_F(ObjectPoolTest, AnObjectReturnsItselfWhenItsLifetimeEnds) {
    ObjectPool pool(ShellFactory(counts), 1);
    GameObject* g = pool.Spawn(Vector3(0), Quaternion(1, 0, 0, 0), /*lifetimeSeconds=*/0.5f);
    // Stops at about 0.45 s, short of the 0.5 s lifetime; the next run goes on to about 0.55 s.
    // Checking on both sides keeps the test clear of rounding at exactly 0.5 s.
    t.RunFor(0.45f, 0.05f);
    EXPECT_TRUE(g->activeSelf());
    t.RunFor(0.1f, 0.05f);
    EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(counts.disable, 1);
    EXPECT_EQ(pool.available(), 1);
    // Spawned again without a lifetime, it stays until returned.
    pool.Spawn(Vector3(0), Quaternion(1, 0, 0, 0));
    // 2 s is four times the earlier lifetime, so a timer left over from the first hand-out would
    // have returned the object by now.
    t.RunFor(2.f, 0.05f);
    EXPECT_TRUE(g->activeSelf());
}

TEST_F(ObjectPoolTest, ReturnUnparentsAndSurvivesTheOldParentsDestruction) {
    ObjectPool pool(ShellFactory(counts), 1);
    GameObject* holder = t.scene().CreateObject("Gun");
    holder->transform().SetPosition(Vector3(0, 2, 0));
    // The pose is in world space even when a parent is given: (1, 2, 0) less the holder's (0, 2,
    // 0) leaves the local position (1, 0, 0).
    GameObject* g = pool.Spawn(Vector3(1, 2, 0), Quaternion(1, 0, 0, 0), 0.f, &holder->transform());
    EXPECT_EQ(g->transform().parent(), &holder->transform());
    EXPECT_EQ(g->transform().localPosition(), Vector3(1, 0, 0));
    pool.Return(g);
    EXPECT_EQ(g->transform().parent(), nullptr);
    // If Return had left the copy under the holder, it would be destroyed along with it and the
    // pool would lose its only object.
    Destroy(holder);
    t.Step();
    EXPECT_EQ(pool.available(), 1);
    EXPECT_EQ(counts.destroy, 0);
}

TEST_F(ObjectPoolTest, ReturningTwiceOrToTheWrongPoolIsHandled) {
    testkit::LogCapture log;
    Counts other;
    ObjectPool pool(ShellFactory(counts), 1);
    ObjectPool second(ShellFactory(other), 1);
    GameObject* g = pool.Spawn(Vector3(0), Quaternion(1, 0, 0, 0));
    pool.Return(g);
    // The copy is already asleep, so this must change nothing. If it were listed as available
    // twice, two later callers could be given the same object.
    pool.Return(g);
    EXPECT_EQ(counts.disable, 1);
    EXPECT_EQ(pool.available(), 1);
    g = pool.Spawn(Vector3(0), Quaternion(1, 0, 0, 0));
    // A pool refuses an object that belongs to another: it stays awake with its user, and only an
    // error line is logged.
    second.Return(g);
    EXPECT_TRUE(g->activeSelf());
    EXPECT_TRUE(log.Contains("[error] ObjectPool: \"Shell\" does not belong to this pool"));
}

TEST_F(ObjectPoolTest, DespawnReturnsPooledObjectsAndDestroysOthers) {
    ObjectPool pool(ShellFactory(counts), 1);
    GameObject* pooled = pool.Spawn(Vector3(0), Quaternion(1, 0, 0, 0));
    // Held by a Ref because the object is destroyed below, and a plain pointer could not be tested
    // afterwards.
    Ref<GameObject> plain = t.scene().CreateObject("Plain");
    Despawn(pooled);
    Despawn(plain.get());
    // A queued destruction takes effect at the end of the frame, so a step is needed before plain
    // is checked.
    t.Step();
    EXPECT_EQ(pool.available(), 1);
    EXPECT_FALSE(plain) << "an object from no pool is destroyed";
}

TEST_F(ObjectPoolTest, ObjectsDestroyedBySomeoneElseLeaveThePool) {
    ObjectPool pool(ShellFactory(counts), 2);
    GameObject* out = pool.Spawn(Vector3(0), Quaternion(1, 0, 0, 0));
    Destroy(out);
    t.Step();
    // The destroyed copy counts neither as in use nor as available: of two, only the sleeping one
    // is left, although Return was never called.
    EXPECT_EQ(pool.inUse(), 0);
    EXPECT_EQ(pool.available(), 1);
    // Sleeping ones too (a scene switch takes them all).
    t.engine().scenes().CreateScene("Next");
    EXPECT_EQ(pool.size(), 0);
    // The pool outlives the scene it was filled in. With no copies left it has to build one, and
    // it must pass the factory the active scene and not the one it first built in.
    GameObject* fresh = pool.Spawn(Vector3(0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(&fresh->scene(), t.engine().scenes().activeScene()) << "the pool rebuilds in the scene now active";
}

TEST_F(ObjectPoolTest, APoolThatGoesTakesItsSleepingObjectsOnly) {
    Ref<GameObject> sleeping, spawned;
    {
        // The inner block ends the pool's life before the checks, while the two Refs live on
        // outside it.
        ObjectPool pool(ShellFactory(counts), 2);
        spawned = pool.Spawn(Vector3(0), Quaternion(1, 0, 0, 0));
        // objects() also lists inactive objects, which Find skips. One of the two copies is out,
        // so the other Shell is the sleeping one.
        for (GameObject* g : t.scene().objects())
            if (g->name == "Shell" && g != spawned.get()) sleeping = g;
        ASSERT_TRUE(sleeping);
    }
    t.Step();
    EXPECT_FALSE(sleeping);
    ASSERT_TRUE(spawned);
    // The survivor no longer points to its pool, so Despawn treats it as an ordinary object and
    // destroys it instead of calling into a pool that is gone.
    EXPECT_EQ(spawned->pool(), nullptr);
    Despawn(spawned.get());
    t.Step();
    EXPECT_FALSE(spawned);
}

TEST_F(ObjectPoolTest, TemplatePoolsCopyTheTemplate) {
    // The template names its component with the string "Shell", so the type has to be registered
    // before a copy is built.
    TypeRegistry::RegisterComponent<Shell>();
    nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
        {"id": 1, "name": "Rocket", "tag": "Shot", "components": [{"type": "Shell", "speed": 40}]},
        {"id": 2, "name": "Flame", "parent": 1, "position": [0, 0, -1]}]})");
    auto tpl = std::make_shared<SceneTemplate>("templates/Rocket.json", doc);
    ObjectPool pool(tpl, 2);
    GameObject* g = pool.Spawn(Vector3(5, 0, 0), Quaternion(1, 0, 0, 0), 1.f);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name, "Rocket");
    EXPECT_EQ(g->tag(), "Shot");
    EXPECT_FLOAT_EQ(g->GetComponent<Shell>()->speed, 40.f);
    Transform* flame = g->transform().Find("Flame");
    ASSERT_NE(flame, nullptr);
    // The child keeps its authored offset: the root at (5, 0, 0), not rotated, plus (0, 0, -1).
    EXPECT_EQ(flame->position(), Vector3(5, 0, -1));
    EXPECT_EQ(GameObject::FindWithTag("Shot"), g);
    // Runs past the 1 s lifetime. The copy still exists, but the tag lookup passes over sleeping
    // objects.
    t.RunFor(1.1f);
    EXPECT_EQ(GameObject::FindWithTag("Shot"), nullptr);
    EXPECT_EQ(pool.available(), 2);
}


// A part that records what a pool's hand-outs do to it: authored `speed`, runtime `hits`.
class Gauge : public Component {
public:
    float speed = 1;  // metres per second, any
    // Authored as an object id; in each copy it has to point to that copy's own child.
    Ref<GameObject> flame;
    int hits = 0;     // runtime only, not authored
    int reuses = 0, awakes = 0, enables = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    // hits is not an authored field, so restoring from the template would not touch it; the part
    // has to clear its own runtime state here.
    void OnReuse() override {
        ++reuses;
        EXPECT_FALSE(gameObject().activeInHierarchy()) << "OnReuse runs before the object wakes";
        hits = 0;
    }
    FIELDS(Gauge, speed, flame)
};

// Builds a template of two parts, an active root and a child that starts inactive. The child shows
// whether Awake and OnReuse also reach parts that are switched off, and its speed of 3 against the
// root's 40 shows that each part gets its own values back. Gauge is registered first because the
// objects name it as a string.
std::shared_ptr<SceneTemplate> GaugeTemplate() {
    TypeRegistry::RegisterComponent<Gauge>();
    nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
        {"id": 1, "name": "Drone", "tag": "Shot", "components": [{"type": "Gauge", "speed": 40, "flame": 2}]},
        {"id": 2, "name": "Flame", "parent": 1, "active": false, "position": [0, 0, -1],
         "components": [{"type": "Gauge", "speed": 3}]}]})");
    return std::make_shared<SceneTemplate>("templates/Drone.json", doc);
}

TEST_F(ObjectPoolTest, TakeHandsOutAnAsleepCopyThatWakesOnlyWhenAsked) {
    ObjectPool pool(ShellFactory(counts), 1);
    // Take places the copy and counts it as out but leaves it inactive, so the caller can set
    // fields before OnEnable sees them.
    GameObject* g = pool.Take(Vector3(2, 0, 0), Quaternion(1, 0, 0, 0));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(pool.IsOut(*g));
    EXPECT_TRUE(IsHandedOut(*g));
    EXPECT_FALSE(IsParked(*g)) << "taken, even before it wakes, is not parked";
    EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(g->transform().position(), Vector3(2, 0, 0));
    g->GetComponent<Shell>()->speed = 9;  // armed before it wakes
    t.Step(2);
    EXPECT_EQ(counts.enable, 0) << "taken is not woken";
    EXPECT_EQ(counts.update, 0);
    EXPECT_EQ(pool.available(), 0);
    // The second argument is a lifetime, as in Spawn; 0.5 s ends within the 0.6 s run below and
    // sends the copy back.
    pool.Wake(g, 0.5f);
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_EQ(counts.enable, 1);
    EXPECT_FLOAT_EQ(g->GetComponent<Shell>()->speed, 9.f) << "waking keeps what the caller armed";
    t.RunFor(0.6f);
    EXPECT_FALSE(IsHandedOut(*g)) << "the lifetime given to Wake ends it";
    EXPECT_TRUE(IsPooled(*g));
    EXPECT_TRUE(IsParked(*g));
    EXPECT_FALSE(IsParked(*t.scene().CreateObject("Plain"))) << "an object of no pool is never parked";
    // Taken and given back without waking: it simply sleeps again.
    GameObject* again = pool.Take(Vector3(0.f), Quaternion(1, 0, 0, 0));
    ASSERT_EQ(again, g);
    pool.Return(again);
    EXPECT_EQ(pool.available(), 1);
    // Still 1 from the earlier Wake, so neither the second Take nor its Return enabled the object.
    EXPECT_EQ(counts.enable, 1);
}

TEST_F(ObjectPoolTest, ReturnAfterAndDespawnAfterEndAnObjectLater) {
    ObjectPool pool(ShellFactory(counts), 1);
    GameObject* g = pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0), 5.f);
    pool.ReturnAfter(g, 0.5f);  // replaces the longer lifetime
    GameObject* plain = t.scene().CreateObject("Plain");
    Ref<GameObject> plainRef = plain;
    // DespawnAfter takes both kinds of object. For the pooled one it sets the same 0.5 s that
    // ReturnAfter has just set, so the two objects share one deadline.
    DespawnAfter(g, 0.5f);
    DespawnAfter(plain, 0.5f);
    // 0.4 s lies before the shared deadline and the 0.6 s reached below lies after it, so each
    // object is checked on both sides.
    t.RunFor(0.4f);
    EXPECT_TRUE(IsHandedOut(*g));
    EXPECT_TRUE(plainRef);
    t.RunFor(0.2f);
    EXPECT_FALSE(IsHandedOut(*g));
    EXPECT_EQ(pool.available(), 1);
    EXPECT_FALSE(plainRef) << "an object of no pool is destroyed instead";
}

TEST_F(ObjectPoolTest, OnReuseRunsOnEveryHandOutButTheFirstOnEveryPart) {
    auto tpl = GaugeTemplate();
    ObjectPool pool(tpl, 1);
    GameObject* g = pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0));
    ASSERT_NE(g, nullptr);
    Gauge* root = g->GetComponent<Gauge>();
    Gauge* flame = root->flame->GetComponent<Gauge>();
    EXPECT_EQ(root->reuses, 0) << "a fresh copy is not a reuse";
    // Set to a value that is not 0, so the 0 checked after the first reuse has to come from
    // OnReuse.
    root->hits = 3;
    for (int round = 1; round <= 2; ++round) {
        pool.Return(g);
        ASSERT_EQ(pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0)), g);
        EXPECT_EQ(root->reuses, round);
        EXPECT_EQ(flame->reuses, round) << "children hear it too, active or not";
        EXPECT_EQ(root->hits, 0);
        EXPECT_EQ(root->awakes, 1) << "Awake does not run again";
    }
}

TEST_F(ObjectPoolTest, ARestoringPoolHandsOutAReusedCopyWithTheTemplatesAuthoredState) {
    testkit::LogCapture log;
    auto tpl = GaugeTemplate();
    // Starts with no copies, so the first Spawn builds one and the later ones reuse it.
    ObjectPool pool(tpl, 0);
    // From here on, a reused copy gets its authored state back before it is handed out. Things the
    // template says nothing of, such as children or components added later, are left alone.
    pool.SetRestoreOnReuse(true);
    GameObject* g = pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0));
    Gauge* root = g->GetComponent<Gauge>();
    // Kept aside because root->flame is cleared below, and the restored reference has to be
    // compared with this very object.
    GameObject* flameObj = root->flame.get();
    ASSERT_NE(flameObj, nullptr);
    // A life in play: fields changed, the child switched on and moved, the tag changed, a part
    // disabled, and a child and a component added at run time.
    root->speed = 1;
    root->flame.reset();
    flameObj->SetActive(true);
    flameObj->transform().SetLocalPosition(Vector3(7, 7, 7));
    flameObj->GetComponent<Gauge>()->speed = 99;
    flameObj->GetComponent<Gauge>()->SetEnabled(false);
    g->SetTag("Untagged");
    GameObject* extra = t.scene().CreateObject("Extra", &g->transform());
    g->AddComponent<Shell>();
    t.Step(1);
    pool.Return(g);

    ASSERT_EQ(pool.Spawn(Vector3(4, 0, 0), Quaternion(1, 0, 0, 0)), g);
    EXPECT_FLOAT_EQ(root->speed, 40.f);
    EXPECT_EQ(root->flame.get(), flameObj) << "references point into the copy again";
    EXPECT_FALSE(flameObj->activeSelf());
    EXPECT_EQ(flameObj->transform().localPosition(), Vector3(0, 0, -1));
    EXPECT_FLOAT_EQ(flameObj->GetComponent<Gauge>()->speed, 3.f);
    EXPECT_TRUE(flameObj->GetComponent<Gauge>()->enabled());
    EXPECT_EQ(g->tag(), "Shot");
    EXPECT_TRUE(g->activeInHierarchy()) << "the root wakes as usual";
    EXPECT_EQ(g->transform().position(), Vector3(4, 0, 0)) << "at the new pose";
    EXPECT_EQ(extra->transform().parent(), &g->transform()) << "what was added at run time stays";
    EXPECT_NE(g->GetComponent<Shell>(), nullptr);

    // A copy that lost one of the template's parts is handed out as it is, with a warning.
    pool.Return(g);
    // Removed while the copy sleeps, so the next hand-out finds one part fewer than the template
    // describes.
    t.scene().DestroyImmediate(flameObj);
    // Differs from the authored 40, so finding 5 after the Spawn proves that nothing was restored,
    // not even on the root, which is still there.
    root->speed = 5;
    ASSERT_EQ(pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0)), g);
    EXPECT_FLOAT_EQ(root->speed, 5.f);
    EXPECT_TRUE(log.Contains("[warning] ObjectPool: \"Drone\" no longer matches its template; handed out as it is"));
}

TEST_F(ObjectPoolTest, AnAwakenedPrewarmRunsAwakeOnlyAndTheFirstHandOutIsNoReuse) {
    auto tpl = GaugeTemplate();
    ObjectPool pool(tpl, 0);
    // With awaken set, Awake runs ahead of the first hand-out, while OnEnable still waits for it
    // and the copies stay out of the per-frame list.
    pool.Prewarm(2, /*awaken=*/true);
    t.Step(1);
    int awakes = 0, enables = 0;
    for (const GameObject* o : t.scene().objects())
        if (auto* gauge = o->GetComponent<Gauge>()) awakes += gauge->awakes, enables += gauge->enables;
    // Two copies with two Gauges each make 4, which includes the children that are authored
    // inactive.
    EXPECT_EQ(awakes, 4) << "both parts of both copies";
    EXPECT_EQ(enables, 0);
    EXPECT_EQ(t.scene().perFrameCount(), 0u);
    GameObject* g = pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0));
    Gauge* root = g->GetComponent<Gauge>();
    EXPECT_EQ(root->awakes, 1);
    EXPECT_EQ(root->enables, 1);
    // Only an earlier hand-out makes the next one a reuse; having run Awake in the prewarm does
    // not.
    EXPECT_EQ(root->reuses, 0);
}


TEST_F(ObjectPoolTest, AReferenceFromAnObjectsLastTimeOutReadsAsGoneOnceItIsBack) {
    ObjectPool pool(ShellFactory(counts), 1);
    GameObject* g = pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0));
    Ref<GameObject> kept = g;                        // a target or pickup someone remembers
    Ref<Shell> part = g->GetComponent<Shell>();
    ASSERT_EQ(kept.get(), g);
    pool.Return(g);
    // The object still exists, so this is not the effect of a destruction. A Ref to a pooled
    // object holds for one time out only, while a Ref to one of its components lasts through the
    // return.
    EXPECT_FALSE(kept) << "back in the pool counts as gone";
    EXPECT_EQ(part.get(), g->GetComponent<Shell>()) << "its parts are the same parts";
    GameObject* again = pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0));
    ASSERT_EQ(again, g);
    EXPECT_FALSE(kept) << "and is not mistaken for its next time out";
    Ref<GameObject> fresh = again;
    EXPECT_EQ(fresh.get(), again);
    pool.Return(again);
    EXPECT_EQ(pool.available(), 1) << "the pool still holds it";
}

TEST_F(ObjectPoolTest, TrimDestroysSleepingCopiesAtOnceAndLeavesHandedOutOnesOut) {
    ObjectPool pool(ShellFactory(counts), 4);
    GameObject* out = pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0));
    std::vector<Ref<GameObject>> sleeping;
    for (GameObject* g : t.scene().objects())
        if (g->name == "Shell" && g != out) sleeping.push_back(g);
    ASSERT_EQ(sleeping.size(), 3u);
    // The argument is how many sleeping copies to keep: of three, two are destroyed.
    pool.Trim(1);
    EXPECT_EQ(pool.available(), 1);
    EXPECT_EQ(pool.inUse(), 1);
    EXPECT_EQ(std::count_if(sleeping.begin(), sleeping.end(), [](const Ref<GameObject>& r) { return bool(r); }), 1)
        << "gone before the frame ends, not queued";
    // Trimming to zero still leaves the copy that is out, so the size is 0 asleep + 1 out.
    pool.Trim(0);
    EXPECT_EQ(pool.size(), 1);
    // The one out comes back as usual and the pool grows again on demand.
    pool.Return(out);
    EXPECT_EQ(pool.available(), 1);
    // One copy is asleep at this point, so the first Spawn reuses it and the second has to build.
    GameObject* a = pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0));
    GameObject* b = pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(a, out);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pool(), &pool);
    EXPECT_EQ(pool.inUse(), 2);
}

TEST_F(ObjectPoolTest, AnOutgoingScenesPoolsDropTheirSleepingCopiesBeforeTheNextSceneIsBuilt) {
    TypeRegistry::RegisterComponent<Shell>();
    auto tpl = std::make_shared<SceneTemplate>(
        "templates/Rocket.json", nlohmann::json::parse(R"({"objects": [{"id": 1, "name": "Rocket"}]})"));
    // This pool comes from a service of the scene and goes with it. After the second LoadNow the
    // reference must not be used, so only the numbers noted by the factory are read there.
    ObjectPool& pool = t.scene().GetService<TemplatePools>().Get(tpl);
    pool.Prewarm(3);
    GameObject* out = pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0));
    ASSERT_NE(out, nullptr);
    // The switch builds the next scene while the current one stands: by then only the copy out is left.
    int sleepingWhileBuilding = -1, outWhileBuilding = -1;
    bool fail = true;
    auto& scenes = t.engine().scenes();
    // The factory runs in the middle of LoadNow, which lets the test look at the old pool at the
    // moment the next scene is being built.
    scenes.SetFactory([&](const std::string& name, int index) {
        sleepingWhileBuilding = pool.available();
        outWhileBuilding = pool.inUse();
        // Makes the first load fail only after the sleeping copies have been dropped, to show that
        // the pool still works when its scene has to stay.
        if (fail) throw ContentError("bad scene");
        return std::make_unique<Scene>(name, index);
    });
    // A next scene that cannot be built keeps this one, whose pool builds copies again when asked.
    EXPECT_FALSE(scenes.LoadNow("Next"));
    EXPECT_EQ(sleepingWhileBuilding, 0);
    EXPECT_EQ(outWhileBuilding, 1);
    EXPECT_NE(pool.Spawn(Vector3(0.f), Quaternion(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(pool.inUse(), 2);
    // Leaves one copy asleep and one out, so the second switch again has something to drop and
    // something to leave alone.
    pool.Return(out);
    fail = false;
    EXPECT_TRUE(scenes.LoadNow("Next"));
    EXPECT_EQ(sleepingWhileBuilding, 0);
    EXPECT_EQ(outWhileBuilding, 1);
    EXPECT_EQ(scenes.activeScene()->name(), "Next");
}

}  // namespace
