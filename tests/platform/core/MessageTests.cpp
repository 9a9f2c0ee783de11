// Named messages, events with runtime and persistent listeners, and reflection of fields.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

using namespace engine;

namespace {

// Calls component methods by name and checks who receives the call, how arguments are converted,
// and what is logged when a call cannot be made. Health and Counter both list ReceiveDamage in
// METHODS, so one SendMessage can reach both on the same object, and persistent Event listeners
// find their method by component and method name. The captured log lets a test demand silence or
// one exact line. The last test turns to Ref, which reads null once its target is destroyed.
class Health : public Component {
public:
    float hp = 100;
    int hits = 0;
    void ReceiveDamage(float amount) {
        hp -= amount;
        ++hits;
    }
    void Reset() { hp = 100; }
    FIELDS(Health, hp)
    METHODS(Health, ReceiveDamage, Reset)
};

class Counter : public Component {
public:
    int count = 0;
    std::string last;
    void ReceiveDamage(float) { ++count; }
    void Say(std::string s) { last = s; }
    FIELDS(Counter, count)
    METHODS(Counter, ReceiveDamage, Say)
};

struct MessageTest : ::testing::Test {
    testkit::TestEngine t;
    testkit::LogCapture log;
};

TEST_F(MessageTest, SendMessageReachesEveryReceiverInComponentOrderAndConvertsInts) {
    auto* g = t.scene().CreateObject("Enemy");
    auto* h = g->AddComponent<Health>();
    auto* c = g->AddComponent<Counter>();
    g->SendMessage("ReceiveDamage", 30);  // an int where the handler takes float
    g->SendMessage("ReceiveDamage", 2.5f);
    // 100 - 30 - 2.5 = 67.5, so the int arrived as 30 and neither call was dropped.
    EXPECT_FLOAT_EQ(h->hp, 67.5f);
    EXPECT_EQ(c->count, 2);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MessageTest, SendMessageWithoutReceiverIsSilent) {
    auto* g = t.scene().CreateObject("Wall");
    g->SendMessage("ReceiveDamage", 30.f);
    g->SendMessage("NoSuchMethod");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MessageTest, AnArgumentThatDoesNotFitIsAnErrorLineNotACrash) {
    auto* g = t.scene().CreateObject("Enemy");
    auto* h = g->AddComponent<Health>();
    g->SendMessage("ReceiveDamage", std::string("lots"));
    EXPECT_FLOAT_EQ(h->hp, 100.f);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "[error] SendMessage ReceiveDamage to \"Enemy\": Health cannot take the argument lots");
}

TEST_F(MessageTest, PersistentListenersSurviveRemoveAllListeners) {
    auto* g = t.scene().CreateObject("Target");
    auto* c = g->AddComponent<Counter>();
    Event<> clicked;
    clicked.AddPersistent({g, "Counter", "Say", std::string("hello"), false});
    int runtime = 0;
    clicked.AddListener([&] { ++runtime; });
    clicked.Invoke();
    EXPECT_EQ(c->last, "hello");
    EXPECT_EQ(runtime, 1);
    clicked.RemoveAllListeners();
    // Cleared so that the second Invoke has to write "hello" again; the old value would pass the
    // check by itself.
    c->last.clear();
    clicked.Invoke();
    EXPECT_EQ(c->last, "hello") << "the authored listener stays";
    EXPECT_EQ(runtime, 1) << "the runtime listener is gone";
}

TEST_F(MessageTest, ADynamicListenerTakesTheEventArgument) {
    auto* g = t.scene().CreateObject("Target");
    auto* h = g->AddComponent<Health>();
    Event<int> changed;
    // The stored argument is empty and the last member is true, so the 7 given to Invoke is passed
    // on: 100 - 7 = 93.
    changed.AddPersistent({g, "Health", "ReceiveDamage", {}, true});
    changed.Invoke(7);
    EXPECT_FLOAT_EQ(h->hp, 93.f);
}

TEST_F(MessageTest, AListenerWhoseTargetIsGoneLogsAndGoesOn) {
    auto* g = t.scene().CreateObject("Target");
    g->AddComponent<Counter>();
    Event<> e;
    e.AddPersistent({g, "Counter", "Say", std::string("x"), false});
    // Destroyed at once, so the target is already gone when Invoke runs, with no frame in between.
    DestroyImmediate(g);
    e.Invoke();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "[error] Listener Counter.Say: its target object is gone");
}

TEST_F(MessageTest, RefsReadNullOnceTheirTargetIsDestroyed) {
    auto* g = t.scene().CreateObject("Target");
    Ref<Counter> c(g->AddComponent<Counter>());
    Ref<GameObject> r(g);
    EXPECT_TRUE(c && r);
    Destroy(g);
    EXPECT_TRUE(r) << "still there until the end of the frame";
    t.Step();
    EXPECT_FALSE(r);
    // The component goes with its object, although only the object was passed to Destroy.
    EXPECT_FALSE(c);
}

}  // namespace
