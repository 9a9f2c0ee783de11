// Steady animation allocates nothing: blend trees, damping, cross-fades, behaviours, events,
// masked and additive layers, root motion and IK, counted over frames once everything has been set up.
#include <gtest/gtest.h>

#include "AllocationCounter.h"

#include "AnimTestKit.h"

namespace {
// Created without counting, so set-up is left out; the test switches it on only around the frames
// it measures.
testkit::AllocationCounter g_counter(/*start=*/false);
}  // namespace

using namespace animtest;

namespace {

// Counts in plain integers, so the callbacks add no allocation of their own to the measured
// frames.
class Tally : public StateMachineBehaviour {
public:
    int enters = 0, exits = 0;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { ++enters; }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { ++exits; }
    FIELDS(Tally)
};

// Sits on each character, changes the animator's inputs every frame so that no part of it settles,
// and receives its events, root motion and IK calls.
class Driver : public Component {
public:
    // Not owned, and used by Update without a check, so it must be set before the first frame.
    Animator* animator = nullptr;
    int steps = 0, moves = 0;
    Vector3 travelled{0.f};
    void Update() override {
        // A square wave: 1 in the first half of each second, 0 in the second. Damping over 0.1 s
        // turns it into a moving blend between Idle and Walk.
        float target = std::fmod(float(Time::time), 1.f) < 0.5f ? 1.f : 0.f;
        animator->SetFloat("Forward", target, 0.1f, Time::deltaTime);
        // True for the first 0.1 s of every 2 s. The measured 3 s are longer than that period, so
        // a pulse always starts within them.
        animator->SetBool("Melee", std::fmod(float(Time::time), 2.f) < 0.1f);
        // The two upper layers ramp in opposite directions, for example 0.25 and 0.75 a quarter
        // into the second, so both are mixed in at changing partial weights.
        animator->SetLayerWeight(1, std::fmod(float(Time::time), 1.f));
        animator->SetLayerWeight(2, 1.f - std::fmod(float(Time::time), 1.f));
    }
    void OnAnimatorMove() override {
        ++moves;
        travelled += animator->deltaPosition();
    }
    void OnAnimatorIK(int) override {
        animator->SetIKPosition(AvatarIKGoal::LeftHand, transform().position() + Vector3(0.3f, 1.4f, 0.3f));
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.f);
    }
    // Called by name from the events of Idle and Walk, each passing 1, so steps counts the events
    // delivered.
    void Step(int n) { steps += n; }
    FIELDS(Driver)
    METHODS(Driver, Step)
};

TEST(AnimationAllocation, ASteadyAnimatedFrameAllocatesNothing) {
    // Must come before the controller is read, since its JSON names Tally and an unknown behaviour
    // type is a content error.
    RegisterBehaviour<Tally>();
    AnimEngine e;
    auto controller = Controller(R"({
      "parameters": [{"name": "Forward", "type": "float"}, {"name": "Melee", "type": "bool"}],
      "clips": {"Idle": {"path": "models/Rig.gltf#Idle", "loop": true, "events": [{"time": 1, "function": "Step", "argument": 1}]},
                "Walk": {"path": "models/Rig.gltf#Walk", "loop": true, "events": [{"time": 0.5, "function": "Step", "argument": 1}]},
                "Punch": {"path": "models/Rig.gltf#Punch"}},
      "layers": [{"name": "Base Layer", "states": [
        {"name": "Move", "blendTree": {"parameter": "Forward", "motions": [{"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]},
         "transitions": [{"to": "Punch", "duration": 0.1, "conditions": [{"parameter": "Melee", "mode": "If"}]}]},
        {"name": "Punch", "clip": "Punch", "behaviours": [{"type": "Tally"}],
         "transitions": [{"to": "Move", "hasExitTime": true, "exitTime": 1, "duration": 0.1}]}]},
        {"name": "Lean", "blending": "additive", "mask": {"trees": ["Spine"]},
         "states": [{"name": "Lean", "clip": "Punch"}]},
        {"name": "Aim", "mask": {"nodes": ["UpperArm.L"]}, "states": [{"name": "Aim", "clip": "Walk"}]}]})");
    std::vector<Driver*> drivers;
    for (int i = 0; i < 20; ++i) {
        Rig rig = MakeRig(e.scene(), controller, "Walker" + std::to_string(i));
        rig.animator->applyRootMotion = true;
        auto* d = rig.character->AddComponent<Driver>();
        d->animator = rig.animator;
        drivers.push_back(d);
    }
    e.RunFor(2.f);  // warm-up: set-up, the first transitions, buffer growth
    g_counter.Reset();
    g_counter.Resume();
    e.RunFor(3.f);
    // Stopped before the checks, so allocations made by the test framework are not counted.
    g_counter.Pause();
    EXPECT_EQ(g_counter.count(), 0);
    EXPECT_GT(drivers[0]->steps, 1) << "events were delivered";
    // 2 s of warm-up and 3 s measured at 60 frames a second make 300; this count is not reset
    // between them.
    EXPECT_EQ(drivers[0]->moves, 300) << "root motion ran every frame";
    EXPECT_GT(drivers[0]->travelled.z, 0.5f);
}

}  // namespace
