// A steady-state frame allocates nothing: counts heap allocations across frames of a busy scene.
#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace {
testkit::AllocationCounter g_counter(/*start=*/false);
}  // namespace

using namespace engine;

namespace {

class Busy : public Component {
public:
    float value = 0;
    int ticks = 0;
    void Start() override {
        StartSequence(Loop());
        InvokeRepeating([this] { ++ticks; }, 0.f, 0.5f);
    }
    void FixedUpdate() override { value += Time::deltaTime; }
    void Update() override { transform().Rotate(Vector3(0, 90.f * Time::deltaTime, 0)); }
    void LateUpdate() override { value *= 0.999f; }
    Sequence Loop() {
        for (;;) {
            co_await WaitForSeconds(0.1f);
            value += 1;
            co_await NextFrame();
            co_await WaitForSecondsRealtime(0.05f);
        }
    }
    FIELDS(Busy, value)
};

TEST(Allocation, ASteadyFrameAllocatesNothing) {
    testkit::TestEngine t;
    Transform* parent = &t.scene().CreateObject("Root")->transform();
    for (int i = 0; i < 200; ++i) t.scene().CreateObject("Busy", i % 2 ? parent : nullptr)->AddComponent<Busy>();
    g_counter.Resume();
    t.scene().CreateObject("Probe");
    g_counter.Pause();
    ASSERT_GT(g_counter.count(), 0) << "the counter sees allocations";
    t.RunFor(1.f);  // warm-up: starts, first sequences, list growth
    g_counter.Reset();
    g_counter.Resume();
    t.RunFor(2.f);
    g_counter.Pause();
    EXPECT_EQ(g_counter.count(), 0);
    auto* b = t.scene().Find("Busy")->GetComponent<Busy>();
    EXPECT_GT(b->ticks, 4) << "the scene really was busy";
}

// A gun that fires pooled shots every frame: some it returns itself, the rest expire.
class Spark : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
    FIELDS(Spark)
};

class Gun : public Component {
public:
    ObjectPool* pool = nullptr;
    std::vector<GameObject*> held;  // shots it returns by hand next frame
    int fired = 0;
    void Awake() override { held.reserve(16); }
    void Update() override {
        for (GameObject* g : held) pool->Return(g);
        held.clear();
        for (int i = 0; i < 4; ++i) {
            GameObject* g = pool->Spawn(transform().position() + Vector3(float(i), 0, 0), Quaternion(1, 0, 0, 0),
                                        i % 2 ? 0.25f : 0.f, i == 3 ? &transform() : nullptr);
            ++fired;
            if (i % 2 == 0) held.push_back(g);
        }
    }
    FIELDS(Gun)
};

TEST(Allocation, AFrameThatSpawnsAndReturnsPooledObjectsAllocatesNothing) {
    testkit::TestEngine t;
    ObjectPool pool(
        [](Scene& s) {
            GameObject* g = s.CreateObject("Shot");
            g->AddComponent<Spark>();
            s.CreateObject("Trail", &g->transform())->AddComponent<Spark>();
            return g;
        },
        64);
    auto* gun = t.scene().CreateObject("Gun")->AddComponent<Gun>();
    gun->pool = &pool;
    t.RunFor(1.f);  // warm-up: every shot has been out once, lists have grown
    int before = pool.size();
    g_counter.Reset();
    g_counter.Resume();
    t.RunFor(2.f);
    g_counter.Pause();
    EXPECT_EQ(g_counter.count(), 0);
    EXPECT_EQ(pool.size(), before) << "the warm pool served every shot";
    EXPECT_GT(gun->fired, 400);
    auto* spark = t.scene().Find("Shot")->GetComponent<Spark>();
    EXPECT_GT(spark->updates, 0) << "spawned shots really ran";
}

// A short sequence started on every hit (a damage flash, a pop-up): once as many have run at once as
// the game needs, starting and finishing them allocates nothing, inner sequences included.
class Flasher : public Component {
public:
    int flashes = 0, finished = 0;
    void Update() override {
        ++flashes;
        StartSequence(Flash());
    }
    Sequence Flash() {
        co_await WaitForSeconds(0.05f);
        co_await Fade();
        ++finished;
    }
    Sequence Fade() { co_await NextFrame(); }
    FIELDS(Flasher)
};

TEST(Allocation, StartingAndFinishingSequencesEveryFrameAllocatesNothing) {
    testkit::TestEngine t;
    auto* f = t.scene().CreateObject("Flasher")->AddComponent<Flasher>();
    t.RunFor(0.5f);  // as many at once as there will be: entries and frames are kept from here on
    const int before = f->finished;
    g_counter.Reset();
    g_counter.Resume();
    t.RunFor(1.f);
    g_counter.Pause();
    EXPECT_EQ(g_counter.count(), 0);
    EXPECT_GT(f->finished - before, 50) << "sequences really ran to their end";
}

// Objects destroyed at the end of a frame, each with children and components (a burnt-out car's
// map dot, a wreck): once the first have gone, tearing the next ones down allocates nothing.
TEST(Allocation, DestroyingObjectsWithChildrenAllocatesNothingOnceTheFirstHaveGone) {
    testkit::TestEngine t;
    std::vector<GameObject*> doomed;
    for (int i = 0; i < 12; ++i) {
        GameObject* g = t.scene().CreateObject("Wreck");
        g->AddComponent<Spark>();
        for (int c = 0; c < 6; ++c) {
            GameObject* child = t.scene().CreateObject("Part", &g->transform());
            child->AddComponent<Spark>();
            t.scene().CreateObject("Bolt", &child->transform());
        }
        doomed.push_back(g);
    }
    t.Step(2);
    const size_t before = t.scene().objects().size();
    // The first tear-downs grow the lists they walk with (the end-of-frame queue alternates
    // between two lists, so two frames).
    for (size_t i = 0; i < 2; ++i) {
        engine::Destroy(doomed[i]);
        t.Step();
    }
    g_counter.Reset();
    g_counter.Resume();
    for (size_t i = 2; i < doomed.size(); ++i) {
        engine::Destroy(doomed[i]);
        t.Step();
    }
    g_counter.Pause();
    EXPECT_EQ(t.scene().objects().size(), before - 12 * 13) << "every wreck and its parts are gone";
    EXPECT_EQ(t.scene().Find("Wreck"), nullptr);
    EXPECT_EQ(g_counter.count(), 0);
}

}  // namespace
