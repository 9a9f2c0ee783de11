// The state machine: each condition kind, trigger consumption, exit times, any-state transitions,
// the order of state exit and entry, cross-fades, layers and parameter warnings.
#include <gtest/gtest.h>

#include <cstdio>

#include "AnimTestKit.h"
#include "Recorder.h"

using namespace animtest;

namespace {

// A bare JSON member with no braces around it. Callers put it right after the opening brace and
// must follow it with a comma before the next member.
const char* kParams = R"("parameters": [{"name": "b", "type": "bool"}, {"name": "i", "type": "int"},
                                          {"name": "f", "type": "float"}, {"name": "t", "type": "trigger"}])";

// Builds a controller where A leaves for B on one condition and B has no way out, so the current
// state after a step tells whether the condition held.
std::string OneTransition(const std::string& parameter, const std::string& mode, float threshold) {
    // snprintf cuts text that is longer than the buffer, which would leave broken JSON; enlarge
    // buf if the template grows.
    char buf[1024];
    std::snprintf(buf, sizeof buf, R"({%s, "layers": [{"name": "Base Layer", "states": [
        {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "%s", "mode": "%s", "threshold": %g}]}]},
        {"name": "B"}]}]})",
                  kParams, parameter.c_str(), mode.c_str(), threshold);
    return buf;
}

TEST(StateMachine, EachConditionKindDecidesTheTransition) {
    // Rows come in pairs, one value that meets the condition and one that fails it. Comparisons
    // are strict: with threshold 3, Greater is met by 4 but not by 3, and Less by 2 but not by 3.
    // The float 0.5 survives the trip through text exactly, so its boundary rows are reliable.
    struct Case {
        const char* parameter;
        const char* mode;
        float threshold;
        float value;  // what the parameter is set to (bools: nonzero is true; triggers: nonzero sets)
        bool taken;
    } cases[] = {
        {"b", "If", 0, 1, true},          {"b", "If", 0, 0, false},
        {"b", "IfNot", 0, 0, true},       {"b", "IfNot", 0, 1, false},
        {"i", "Equals", 3, 3, true},      {"i", "Equals", 3, 2, false},
        {"i", "NotEqual", 3, 2, true},    {"i", "NotEqual", 3, 3, false},
        {"i", "Greater", 3, 4, true},     {"i", "Greater", 3, 3, false},
        {"i", "Less", 3, 2, true},        {"i", "Less", 3, 3, false},
        {"f", "Greater", 0.5f, 0.6f, true}, {"f", "Greater", 0.5f, 0.5f, false},
        {"f", "Less", 0.5f, 0.4f, true},  {"f", "Less", 0.5f, 0.5f, false},
        {"t", "If", 0, 1, true},          {"t", "If", 0, 0, false},
    };
    for (const auto& c : cases) {
        AnimEngine e;
        Rig rig = MakeRig(e.scene(), Controller(OneTransition(c.parameter, c.mode, c.threshold)));
        Animator& a = *rig.animator;
        std::string p = c.parameter;
        if (p == "b") a.SetBool("b", c.value != 0);
        if (p == "i") a.SetInteger("i", int(c.value));
        if (p == "f") a.SetFloat("f", c.value);
        if (p == "t" && c.value != 0) a.SetTrigger("t");
        e.Step(1);
        EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).IsName("B"), c.taken)
            << c.parameter << " " << c.mode << " " << c.threshold << " with " << c.value;
    }
}

// A goes to B on the trigger, and B returns to A by time alone. A second visit to B therefore
// proves that a trigger was still set.
std::string TriggerLoop() {
    return std::string("{") + kParams + R"(, "layers": [{"name": "Base Layer", "states": [
        {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "t", "mode": "If"}]}]},
        {"name": "B", "transitions": [{"to": "A", "hasExitTime": true, "exitTime": 0.5}]}]}]})";
}

TEST(StateMachine, TheTransitionThatTakesATriggerConsumesIt) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(TriggerLoop()));
    Animator& a = *rig.animator;
    a.SetTrigger("t");
    e.Step(1);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_FALSE(a.GetBool("t")) << "consumed by A -> B";
    e.RunFor(0.6f);  // B's exit time (0.5 s of a one-second state) returns to A
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A"));
    // If the trigger had outlived its first transition, A would have left for B again during this
    // half second.
    e.RunFor(0.5f);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A")) << "one trigger, one trip";
}

TEST(StateMachine, AnUnconsumedTriggerWaitsUntilATransitionTakesItOrItIsReset) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(TriggerLoop()));
    Animator& a = *rig.animator;
    a.SetTrigger("t");
    e.Step(1);  // A -> B
    a.SetTrigger("t");  // B has no use for it
    e.Step(10);
    EXPECT_TRUE(a.GetBool("t"));
    e.RunFor(0.5f);  // back in A: the waiting trigger sends it to B again at once
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_FALSE(a.GetBool("t"));

    // B was entered again about 0.5 s after its first entry, so 0.6 s more takes it past its exit
    // time. The next check is an ASSERT because the reset proves nothing unless A, the state that
    // listens to t, is current.
    e.RunFor(0.6f);
    ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A"));
    a.SetTrigger("t");
    a.ResetTrigger("t");
    e.Step(5);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A"));
}

TEST(StateMachine, AnExitTimeHoldsTheTransitionBackUntilThatPointOfTheState) {
    AnimEngine e;
    // A plays the half-second Punch once; exit at 0.75 of it = 0.375 s.
    Rig rig = MakeRig(e.scene(), Controller(R"({"clips": {"Punch": "models/Rig.gltf#Punch"},
        "layers": [{"name": "Base Layer", "states": [
          {"name": "A", "clip": "Punch", "transitions": [{"to": "B", "hasExitTime": true, "exitTime": 0.75}]},
          {"name": "B"}]}]})"));
    Animator& a = *rig.animator;
    // 22 frames are 0.367 s, or 0.733 of the half-second clip, just short of 0.75. The 23rd frame
    // gives 0.767 and is the first that may leave.
    e.Step(22);  // 0.367 s
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 22 * kFrame / 0.5f, 1e-4f);
    e.Step(1);  // 0.383 s
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
}

TEST(StateMachine, OnALoopAnExitTimeBelowOneIsMetOncePerCycle) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(std::string("{") + kParams + R"(,
        "clips": {"Walk": {"path": "models/Rig.gltf#Walk", "loop": true}},
        "layers": [{"name": "Base Layer", "states": [
          {"name": "A", "clip": "Walk", "transitions": [{"to": "B", "hasExitTime": true, "exitTime": 0.5,
                                                         "conditions": [{"parameter": "b", "mode": "If"}]}]},
          {"name": "B"}]}]})"));
    Animator& a = *rig.animator;
    e.Step(36);  // 0.6 s: the first crossing of 0.5 has passed with b false
    a.SetBool("b", true);
    // 36 + 48 = 84 frames, or 1.4 s, lies between the crossings at 0.5 and 1.5. A plain test for
    // time past 0.5 would fire as soon as b is true; the rule needs the crossing itself to happen
    // while b holds. Eight more frames reach 92, past frame 90 where 1.5 lies.
    e.Step(48);  // 1.4 s
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("A")) << "waits for the next cycle's 0.5";
    EXPECT_GT(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.f) << "a loop's normalised time keeps growing";
    e.Step(8);  // 1.53 s
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
}

// The trigger t leads to Dead from any state, and b leads from A to B. The flag decides whether
// Dead may be entered again from Dead itself; the Recorder on Dead makes such a re-entry visible,
// since the current state's name would not change.
std::string AnyStateController(bool canTransitionToSelf) {
    return std::string("{") + kParams + R"(, "layers": [{"name": "Base Layer", "states": [
        {"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "b", "mode": "If"}]}]},
        {"name": "B"},
        {"name": "Dead", "behaviours": [{"type": "Recorder", "tag": "dead"}]}],
        "anyState": [{"to": "Dead", "conditions": [{"parameter": "t", "mode": "If"}], "canTransitionToSelf": )" +
           (canTransitionToSelf ? "true" : "false") + "}]}]}";
}

TEST(StateMachine, AnyStateTransitionsLeaveEveryStateAndComeBeforeTheStatesOwn) {
    // Starting in A tests the order, as both transitions hold in the same frame. Starting in B
    // tests the reach, as B has no transitions of its own and only the any-state one can leave it.
    for (bool fromB : {false, true}) {
        RegisterRecorder();
        AnimEngine e;
        Rig rig = MakeRig(e.scene(), Controller(AnyStateController(false)));
        Animator& a = *rig.animator;
        if (fromB) {
            a.SetBool("b", true);
            e.Step(1);
            ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("B"));
        }
        a.SetBool("b", true);  // A's own transition holds as well: the any-state one wins
        a.SetTrigger("t");
        e.Step(1);
        EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Dead")) << (fromB ? "from B" : "from A");
    }
}

TEST(StateMachine, AnyStateReentersTheCurrentStateOnlyWhenAllowed) {
    for (bool allowed : {false, true}) {
        RegisterRecorder();
        AnimEngine e;
        Rig rig = MakeRig(e.scene(), Controller(AnyStateController(allowed)));
        Animator& a = *rig.animator;
        a.SetTrigger("t");
        e.Step(1);
        // Dead is current by now, so this second trigger can only ask for a move from Dead to
        // Dead. When that is allowed, the state exits and enters again and t is consumed;
        // otherwise the journal stays at its first two lines.
        a.SetTrigger("t");
        e.Step(1);
        std::vector<std::string> expected = {"awake dead on Character", "enter Base Layer.Dead layer 0 tag dead"};
        if (allowed) {
            expected.push_back("exit Base Layer.Dead layer 0 tag dead");
            expected.push_back("enter Base Layer.Dead layer 0 tag dead");
        }
        EXPECT_EQ(Journal(), expected);
        EXPECT_EQ(a.GetBool("t"), !allowed) << "an untaken trigger stays set";
    }
}

// A fades to B over the given number of seconds once t is set. The Recorders tagged a and b tell
// the two states apart in the journal, and the two clips hold poses far enough apart to measure
// the blend.
std::string FadeController(float duration) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, R"({%s, "clips": {"Low": "clips/ArmLow", "High": "clips/ArmHigh"},
        "layers": [{"name": "Base Layer", "states": [
          {"name": "A", "clip": "Low", "behaviours": [{"type": "Recorder", "tag": "a"}],
           "transitions": [{"to": "B", "duration": %g, "conditions": [{"parameter": "t", "mode": "If"}]}]},
          {"name": "B", "clip": "High", "behaviours": [{"type": "Recorder", "tag": "b"}]}]}]})",
                  kParams, duration);
    return buf;
}

TEST(StateMachine, ATransitionLeavesTheOldStateBeforeEnteringTheNewOne) {
    RegisterRecorder();
    AnimEngine e;
    HoldRotation("clips/ArmLow", "UpperArm.L", {0, 1, 0}, 0.f);
    HoldRotation("clips/ArmHigh", "UpperArm.L", {0, 1, 0}, 90.f);
    // Both rigs share this controller, while the trigger is later set on the first alone. Playback
    // state kept in the controller instead of in each animator would move the second rig to B too.
    auto controller = Controller(FadeController(0.5f));
    Rig first = MakeRig(e.scene(), controller, "First");
    Rig second = MakeRig(e.scene(), controller, "Second");
    e.Step(2);
    first.animator->SetTrigger("t");
    e.Step(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "awake a on First", "awake b on First", "enter Base Layer.A layer 0 tag a",
                             "awake a on Second", "awake b on Second", "enter Base Layer.A layer 0 tag a",
                             "exit Base Layer.A layer 0 tag a", "enter Base Layer.B layer 0 tag b"}))
        << "one instance per state per animator, each called with its own animator";
    // The destination is current at once; the source only fades out of the pose.
    EXPECT_TRUE(first.animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    EXPECT_TRUE(first.animator->IsInTransition(0));
    EXPECT_TRUE(second.animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
}

TEST(StateMachine, ACrossFadeBlendsThePoseOverItsDuration) {
    RegisterRecorder();
    AnimEngine e;
    HoldRotation("clips/ArmLow", "UpperArm.L", {0, 1, 0}, 0.f);
    HoldRotation("clips/ArmHigh", "UpperArm.L", {0, 1, 0}, 90.f);
    Rig rig = MakeRig(e.scene(), Controller(FadeController(0.5f)));
    e.Step(1);
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), 0.f, 0.01f);
    rig.animator->SetTrigger("t");
    e.Step(1);  // the transition starts; the fade begins next frame
    e.Step(15);  // a quarter second into the half-second fade
    // Half weight between 0 and 90 degrees. At the midpoint a normalised quaternion blend gives 45
    // by symmetry; at other weights it strays from the linear angle.
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), 45.f, 0.5f);
    EXPECT_TRUE(rig.animator->IsInTransition(0));
    // The fade has now run 15 + 16 = 31 frames, one more than the 30 that half a second takes, so
    // rounding in the summed time cannot leave it unfinished.
    e.Step(16);
    EXPECT_FALSE(rig.animator->IsInTransition(0));
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), 90.f, 0.01f);
}

TEST(StateMachine, AHigherLayerOverridesTheBonesItAnimatesByItsWeight) {
    AnimEngine e;
    HoldRotation("clips/ArmLow", "UpperArm.L", {0, 1, 0}, 0.f);
    HoldRotation("clips/ArmHigh", "UpperArm.L", {0, 1, 0}, 90.f);
    // Move comes first in the list, but defaultState starts the base layer in Low. The angles
    // checked below rely on that, because Low holds the arm at 0 degrees.
    Rig rig = MakeRig(e.scene(), Controller(R"({"clips": {"Low": "clips/ArmLow", "High": "clips/ArmHigh",
                                                          "Walk": {"path": "models/Rig.gltf#Walk", "loop": true}},
        "layers": [{"name": "Base Layer", "states": [{"name": "Move", "clip": "Walk"}, {"name": "Low", "clip": "Low"}],
                    "defaultState": "Low"},
                   {"name": "Arms", "weight": 0.5, "states": [{"name": "Raise", "clip": "High"}]}]})"));
    Animator& a = *rig.animator;
    e.Step(1);
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(1).IsName("Arms.Raise"));
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), 45.f, 0.5f);
    a.SetLayerWeight(1, 1.f);
    e.Step(1);
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), 90.f, 0.01f);
    a.SetLayerWeight(1, 0.f);
    e.Step(1);
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), 0.f, 0.01f);
}

TEST(StateMachine, ABlendTreeMixesItsMotionsByTheFloatParameter) {
    AnimEngine e;
    // The last argument is the clip's length, 1 and 3 seconds here, so that the blended state
    // length can be checked as well as the pose.
    HoldRotation("clips/ArmLow", "UpperArm.L", {0, 1, 0}, 0.f, 1.f);
    HoldRotation("clips/ArmHigh", "UpperArm.L", {0, 1, 0}, 90.f, 3.f);
    Rig rig = MakeRig(e.scene(), Controller(std::string("{") + kParams + R"(,
        "clips": {"Low": {"path": "clips/ArmLow", "loop": true}, "High": {"path": "clips/ArmHigh", "loop": true}},
        "layers": [{"name": "Base Layer", "states": [{"name": "Move", "blendTree": {"parameter": "f",
            "motions": [{"clip": "High", "threshold": 2}, {"clip": "Low", "threshold": 0}]}}]}]})"));
    // Values outside the thresholds 0 and 2 are clamped, so -1 acts as 0 and 5 as 2. For f = 0.5
    // the share of High is 0.25, and the length is 0.75 * 1 + 0.25 * 3 = 1.5. The controller lists
    // High before Low, so the tree cannot rely on list order.
    struct Case {
        float f, degrees, length;
    };
    // A quarter of the way from 0 to 90 degrees is 21.6 degrees in a normalised quaternion blend.
    Case cases[] = {{-1, 0, 1}, {0, 0, 1}, {0.5f, 21.6f, 1.5f}, {1, 45, 2}, {2, 90, 3}, {5, 90, 3}};
    for (const auto& c : cases) {
        rig.animator->SetFloat("f", c.f);
        e.Step(1);
        EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), c.degrees, 0.6f) << "f = " << c.f;
        EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).length, c.length, 1e-5f) << "f = " << c.f;
    }
}

TEST(StateMachine, DampedFloatsSettleOnTheTargetWithinAFewDampingTimes) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(std::string("{") + kParams +
                                            R"(, "layers": [{"name": "Base Layer", "states": [{"name": "A"}]}]})"));
    Animator& a = *rig.animator;
    float previous = 0.f;
    std::vector<float> trace;
    for (int frame = 0; frame < 60; ++frame) {
        // Each call moves the value by the delta time passed in, so no engine step is needed.
        // trace[5] follows six calls, or 0.1 s, which is one damping time; trace[29] follows
        // thirty calls, or five damping times.
        a.SetFloat("f", 1.f, 0.1f, kFrame);
        float v = a.GetFloat("f");
        EXPECT_GE(v, previous) << "frame " << frame << ": rises without going back";
        EXPECT_LE(v, 1.f + 1e-5f) << "frame " << frame << ": no overshoot";
        previous = v;
        trace.push_back(v);
    }
    EXPECT_LT(trace[0], 0.3f) << "one frame does not jump to the target";
    EXPECT_GT(trace[5], 0.4f) << "a 0.1 s damping time is well under way after 0.1 s";
    EXPECT_LT(trace[5], 0.95f);
    EXPECT_NEAR(trace[29], 1.f, 1e-2f) << "settled after half a second";
    EXPECT_NEAR(trace[59], 1.f, 1e-4f);
    // No damping time: straight to the value.
    a.SetFloat("f", -3.f, 0.f, kFrame);
    EXPECT_FLOAT_EQ(a.GetFloat("f"), -3.f);
}

TEST(StateMachine, UnknownOrMistypedParametersWarnOncePerName) {
    testkit::LogCapture log;
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(std::string("{") + kParams +
                                            R"(, "layers": [{"name": "Base Layer", "states": [{"name": "A"}]}]})"));
    Animator& a = *rig.animator;
    // Two bad calls per round: one name that does not exist and one that exists as a float. Three
    // rounds must still give one warning per name, so a call made in every frame cannot flood the
    // log.
    for (int k = 0; k < 3; ++k) {
        a.SetBool("Melee", true);
        a.SetBool("f", true);
    }
    EXPECT_EQ(log.Count("[warning] Animator on \"Character\": no parameter \"Melee\""), 1);
    EXPECT_EQ(log.Count("[warning] Animator on \"Character\": parameter \"f\" is a float, not a bool"), 1);
    EXPECT_FLOAT_EQ(a.GetFloat("f"), 0.f) << "the mistyped call changed nothing";
}

TEST(StateMachine, StatePlaybackFollowsStateSpeedAnimatorSpeedAndTimeScale) {
    // The three factors multiply: 1 * 0.5 * 1 gives 0.5, and the zero in each of the last two rows
    // holds the state at its start. A state without a clip lasts one second, so normalised time
    // equals seconds here, and speed 2 takes it to 2 instead of stopping at 1.
    struct Case {
        float stateSpeed, animatorSpeed, timeScale, expected;  // normalised time after one real second
    } cases[] = {{1, 1, 1, 1}, {2, 1, 1, 2}, {1, 0.5f, 1, 0.5f}, {1, 1, 0.5f, 0.5f}, {1, 1, 0, 0}, {0, 1, 1, 0}};
    for (const auto& c : cases) {
        AnimEngine e;
        char json[256];
        std::snprintf(json, sizeof json, R"({"layers": [{"name": "L", "states": [{"name": "A", "speed": %g}]}]})",
                      c.stateSpeed);
        Rig rig = MakeRig(e.scene(), Controller(json));
        rig.animator->speed = c.animatorSpeed;
        Time::timeScale = c.timeScale;
        e.Step(60);
        EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expected, 1e-3f)
            << c.stateSpeed << " " << c.animatorSpeed << " " << c.timeScale;
    }
}

}  // namespace
