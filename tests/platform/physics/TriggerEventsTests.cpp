// A trigger volume that raises an event for the colliders its tags accept: who counts, how often.
#include "PhysicsTestScene.h"

#include "platform/physics/TriggerEvents.h"

namespace physics_test {
namespace {

class TriggerEventsTest : public PhysicsTest {
protected:
    // A 4-unit trigger zone at the origin, listening for "Hero" unless told otherwise.
    TriggerEventsTest() {
        zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
        events = zone->gameObject().AddComponent<TriggerEvents>();
        events->tags = {"Hero"};
        // The listener counts into the fixture, so a test can compare how often the event was
        // raised with what fired() says.
        events->onEnter.AddListener([this] { ++raised; });
    }
    // A weightless ball with its own body, 10 units from the zone.
    GameObject* Walker(const std::string& name, const std::string& tag) {
        SphereCollider* c = Ball(name, {10, 0, 0}, 0.5f);
        BodyOf(c)->useGravity = false;
        if (!tag.empty()) c->gameObject().SetTag(tag);
        return &c->gameObject();
    }
    // Carries the object into the zone and out again by setting its position. At x = 10 a ball of
    // radius 0.5 reaches only to 9.5, well clear of the zone's face at 2. The steps after the way
    // out matter as much as those inside: they let the pair end, so that the next visit counts as
    // a new entry.
    void Visit(GameObject* g) {
        g->transform().SetPosition({0, 0, 0});
        Step(3);
        g->transform().SetPosition({10, 0, 0});
        Step(3);
    }
    BoxCollider* zone = nullptr;
    TriggerEvents* events = nullptr;
    int raised = 0;
};

// One row of the table: raised is the count expected after all the visits, so three visits with
// once set expect 1.
struct Visits {
    bool once;
    int visits;
    int raised;
};
// GoogleTest finds this by argument lookup and prints a failing row in words instead of bytes.
void PrintTo(const Visits& v, std::ostream* os) { *os << (v.once ? "once, " : "every time, ") << v.visits << " visits"; }

class TriggerEventsVisits : public TriggerEventsTest, public ::testing::WithParamInterface<Visits> {};

TEST_P(TriggerEventsVisits, EachEntryOfATaggedBodyRaisesTheEventUnlessOnceIsUsedUp) {
    const Visits& v = GetParam();
    events->once = v.once;
    GameObject* hero = Walker("Hero", "Hero");
    Step(2);
    EXPECT_EQ(raised, 0) << "nothing before it comes in";
    for (int i = 0; i < v.visits; ++i) Visit(hero);
    EXPECT_EQ(raised, v.raised);
    EXPECT_EQ(events->fired(), v.raised > 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, TriggerEventsVisits,
                         ::testing::Values(Visits{false, 1, 1}, Visits{false, 3, 3}, Visits{true, 1, 1},
                                           Visits{true, 3, 1}));

TEST_F(TriggerEventsTest, ABodyWithAnotherTagOrNoneRaisesNothing) {
    Visit(Walker("Stranger", "Villain"));
    Visit(Walker("Crate", ""));
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(events->fired()) << "a refused entry does not use up a once-only event";
    // The same volume then takes a hero, so the silence before came from the tags and not from a
    // zone that hears nothing.
    Visit(Walker("Hero", "Hero"));
    EXPECT_EQ(raised, 1);
}

TEST_F(TriggerEventsTest, AColliderOnAChildOfATaggedBodyBringsTheBodyIn) {
    GameObject* hero = Walker("Hero", "Hero");
    // With the body's own collider off, only the arm can touch the zone. The arm is given neither
    // a tag nor a Rigidbody, so it can count only through the hero above it.
    hero->GetComponent<SphereCollider>()->SetEnabled(false);
    GameObject* arm = scene().CreateObject("Arm");
    arm->transform().SetParent(&hero->transform(), false);
    arm->AddComponent<SphereCollider>()->SetRadius(0.3f);
    Visit(hero);
    EXPECT_EQ(raised, 1);
}

TEST_F(TriggerEventsTest, WithoutTagsEveryColliderCounts) {
    // Takes away the "Hero" set by the fixture; an empty list accepts even the untagged crate.
    events->tags.clear();
    Visit(Walker("Crate", ""));
    EXPECT_EQ(raised, 1);
}

TEST_F(TriggerEventsTest, ASwitchedOffVolumeStaysSilentAndHearsAgainWhenSwitchedOn) {
    events->SetEnabled(false);
    GameObject* hero = Walker("Hero", "Hero");
    Visit(hero);
    EXPECT_EQ(raised, 0);
    events->SetEnabled(true);
    // The first visit ended outside the zone, so this one is a fresh entry and not a body found
    // inside.
    Visit(hero);
    EXPECT_EQ(raised, 1);
}

TEST_F(TriggerEventsTest, AHiddenVolumeHearsNothingAndHearsABodyAlreadyInsideWhenShown) {
    zone->gameObject().SetActive(false);
    GameObject* hero = Walker("Hero", "Hero");
    hero->transform().SetPosition({0, 0, 0});
    Step(3);
    EXPECT_EQ(raised, 0);
    zone->gameObject().SetActive(true);
    // The hero has not moved since it was placed, so this enter comes from the volume's return
    // alone.
    Step(3);
    EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace physics_test
