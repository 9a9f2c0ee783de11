// Animation events: delivered by name to the animated object's components, once per crossing,
// at loop wraps too, with int, float and string arguments.
#include <gtest/gtest.h>

#include "AnimTestKit.h"
#include "platform/core/SceneManager.h"

using namespace animtest;

namespace {

class Receiver : public Component {
public:
    std::vector<std::string> calls;
    void AtStart() { calls.push_back("AtStart"); }
    void Mid(int n) { calls.push_back("Mid " + std::to_string(n)); }
    void AtEnd() { calls.push_back("AtEnd"); }
    void Scale(float s) { calls.push_back("Scale " + std::to_string(s)); }
    void Say(std::string text) { calls.push_back("Say " + text); }
    int Count(const std::string& c) const { return int(std::count(calls.begin(), calls.end(), c)); }
    FIELDS(Receiver)
    METHODS(Receiver, AtStart, Mid, AtEnd, Scale, Say)
};

const char* kEvents = R"({"parameters": [{"name": "go", "type": "trigger"}],
    "clips": {"Walk": {"path": "models/Rig.gltf#Walk", "loop": true,
                       "events": [{"time": 1.0, "function": "AtEnd"}, {"time": 0, "function": "AtStart"},
                                  {"time": 0.5, "function": "Mid", "argument": 7}]},
              "Punch": {"path": "models/Rig.gltf#Punch",
                        "events": [{"time": 0.25, "function": "Scale", "argument": 0.5},
                                   {"time": 0.5, "function": "Say", "argument": "done"}]}},
    "layers": [{"name": "Base Layer", "states": [
        {"name": "Walk", "clip": "Walk", "transitions": [{"to": "Punch", "duration": 0.5,
                                                          "conditions": [{"parameter": "go", "mode": "If"}]}]},
        {"name": "Punch", "clip": "Punch"}]}]})";

TEST(AnimationEvents, ALoopFiresEachEventOncePerCycleIncludingAtTheWrap) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kEvents));
    auto* r = rig.character->AddComponent<Receiver>();
    auto* onChild = rig.hips->gameObject().AddComponent<Receiver>();
    e.Step(144);  // 2.4 s
    EXPECT_EQ(r->calls, (std::vector<std::string>{"AtStart", "Mid 7", "AtEnd", "AtStart", "Mid 7", "AtEnd", "AtStart"}));
    EXPECT_TRUE(onChild->calls.empty()) << "events go to the animated object, not its children";
}

TEST(AnimationEvents, OneLongFrameDeliversEveryCrossedEventInClipOrder) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kEvents));
    auto* r = rig.character->AddComponent<Receiver>();
    e.Step(1, 0.3f);
    e.Step(1, 0.3f);
    e.Step(1, 0.3f);  // 0.6 .. 0.9: nothing
    e.Step(1, 0.3f);  // 0.9 .. 1.2: the end of one cycle and the start of the next
    EXPECT_EQ(r->calls, (std::vector<std::string>{"AtStart", "Mid 7", "AtEnd", "AtStart"}));
}

TEST(AnimationEvents, AClipPlayedOnceFiresItsEventsOnceWithTheirArguments) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kEvents));
    auto* r = rig.character->AddComponent<Receiver>();
    e.Step(6);  // 0.1 s of walking
    rig.animator->SetTrigger("go");
    r->calls.clear();
    e.Step(120);  // Punch (half a second) has long ended and holds its last pose
    EXPECT_EQ(r->Count("Scale 0.500000"), 1);
    EXPECT_EQ(r->Count("Say done"), 1);
    // The walk fades out over half a second and still reaches its mid-cycle event on the way.
    EXPECT_EQ(r->Count("Mid 7"), 1);
    EXPECT_EQ(r->Count("AtEnd"), 0);
}

TEST(AnimationEvents, NoReceiverIsNeededAndAFrozenClockCrossesNothing) {
    testkit::LogCapture log;
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kEvents));
    e.Step(30);  // events with no receiver on the object: nothing to report
    auto* r = rig.character->AddComponent<Receiver>();
    Time::timeScale = 0.f;
    e.Step(120);
    EXPECT_TRUE(r->calls.empty());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

class SelfDestruct : public Component {
public:
    static inline int calls = 0;
    void AtStart() {
        ++calls;
        DestroyImmediate(&gameObject());
    }
    void Mid(int) { ++calls; }
    FIELDS(SelfDestruct)
    METHODS(SelfDestruct, AtStart, Mid)
};

TEST(AnimationEvents, AHandlerThatDestroysItsObjectEndsThatObjectsEvents) {
    AnimEngine e;
    // One long first frame crosses AtStart and Mid; the first handler removes the object at once.
    Rig rig = MakeRig(e.scene(), Controller(kEvents));
    rig.character->AddComponent<SelfDestruct>();
    rig.animator->speed = 2.f;
    Rig other = MakeRig(e.scene(), Controller(kEvents), "Other");
    other.animator->speed = 2.f;
    auto* r = other.character->AddComponent<Receiver>();
    SelfDestruct::calls = 0;
    e.Step(1, 0.3f);  // 0.6 s of clip time: AtStart and Mid
    ASSERT_EQ(r->calls.size(), 2u);
    e.Step(1);
    EXPECT_EQ(SelfDestruct::calls, 1);
    EXPECT_EQ(e.scene().Find("Character"), nullptr);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"AtStart", "Mid 7"})) << "other animators go on";
}

}  // namespace
