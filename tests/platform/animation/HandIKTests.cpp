// Hand IK: goals set in OnAnimatorIK pull the rig's arm as a two-bone chain.
#include <gtest/gtest.h>

#include "AnimTestKit.h"

using namespace animtest;

namespace {

// Drives a rig's left arm through hand IK and checks where the bones end up. HandReach is the
// component under test conditions: on each OnAnimatorIK call it logs the layer, then hands its
// goal and weights to the Animator. Each test builds a rig, attaches HandReach through Reach, sets
// the fields and steps the engine, since the arm moves only during a step. Joint positions are
// then compared with the rest pose or the goal.
class HandReach : public Component {
public:
    Animator* animator = nullptr;
    bool aiming = true;
    Vector3 goal{0.f};
    Quaternion goalRotation{1, 0, 0, 0};
    // With the rotation weight at 0 by default, the position tests pull the hand's place without
    // asking for a heading.
    float positionWeight = 1.f, rotationWeight = 0.f;
    std::vector<int> layers;
    void OnAnimatorIK(int layer) override {
        // Logged before the `aiming` check, so a test can count passes while no goals are set.
        layers.push_back(layer);
        if (!aiming) return;
        animator->SetIKPosition(AvatarIKGoal::LeftHand, goal);
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, positionWeight);
        animator->SetIKRotation(AvatarIKGoal::LeftHand, goalRotation);
        animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, rotationWeight);
    }
    FIELDS(HandReach)
};

const char* kStill = R"({"layers": [{"name": "Base Layer", "states": [{"name": "Aim"}]}]})";

// The rig's left arm: shoulder at (0.2, 1.3, 0), elbow 0.3 further along +X, hand 0.3 beyond.
const Vector3 kShoulder(0.2f, 1.3f, 0.f);
const Vector3 kRestHand(0.8f, 1.3f, 0.f);

HandReach* Reach(Rig& rig) {
    auto* h = rig.character->AddComponent<HandReach>();
    // Must be set before the first step, because OnAnimatorIK dereferences it whenever `aiming` is
    // true.
    h->animator = rig.animator;
    return h;
}

TEST(HandIK, TheHandReachesAReachableGoalWithTheBonesKeepingTheirLengths) {
    // All lie within the arm's 0.6 reach of the shoulder: 0.4, about 0.47, 0.55, 0.5 and about
    // 0.47 away. The fourth sits on the line of the resting arm, so the elbow must fold although
    // the goal gives no sideways direction.
    const Vector3 goals[] = {{0.2f, 1.3f, 0.4f}, {0.5f, 1.0f, 0.2f}, {0.2f, 1.85f, 0.f}, {0.7f, 1.3f, 0.f}, {-0.1f, 1.1f, 0.3f}};
    for (const Vector3& goal : goals) {
        // A new engine and rig for each goal, so every solve starts from the rest pose.
        AnimEngine e;
        Rig rig = MakeRig(e.scene(), Controller(kStill));
        Reach(rig)->goal = goal;
        e.Step(1);
        Vector3 hand = rig.hand->position();
        EXPECT_LT(glm::length(hand - goal), 1e-3f) << goal.x << " " << goal.y << " " << goal.z;
        EXPECT_NEAR(glm::length(rig.lowerArm->position() - rig.upperArm->position()), 0.3f, 1e-4f);
        EXPECT_NEAR(glm::length(hand - rig.lowerArm->position()), 0.3f, 1e-4f);
        EXPECT_LT(glm::length(rig.upperArm->position() - kShoulder), 1e-5f) << "the shoulder stays put";
    }
}

TEST(HandIK, AnOutOfReachGoalStretchesTheArmTowardsIt) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kStill));
    Vector3 goal(0.2f, 1.3f, 2.f);
    Reach(rig)->goal = goal;
    e.Step(1);
    // The goal is 2 units from the shoulder, so the straight arm of 0.3 + 0.3 ends at (0.2, 1.3,
    // 0.6).
    Vector3 expected = kShoulder + glm::normalize(goal - kShoulder) * 0.6f;
    EXPECT_LT(glm::length(rig.hand->position() - expected), 1e-3f);
}

TEST(HandIK, WeightsBlendBetweenTheAnimatedHandAndTheGoal) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kStill));
    HandReach* reach = Reach(rig);
    reach->goal = Vector3(0.2f, 1.3f, 0.4f);
    reach->positionWeight = 0.5f;
    reach->goalRotation = Quat::AngleAxis(70.f, {1, 0, 0});
    reach->rotationWeight = 1.f;
    e.Step(1);
    // Half weight puts the hand midway between rest (0.8, 1.3, 0) and the goal (0.2, 1.3, 0.4), at
    // (0.5, 1.3, 0.2). The rotation has its own weight of 1 and is reached in full.
    EXPECT_LT(glm::length(rig.hand->position() - (kRestHand + reach->goal) * 0.5f), 1e-3f);
    EXPECT_LT(Quat::Angle(rig.hand->rotation(), reach->goalRotation), 0.05f);
}

TEST(HandIK, TheArmLetsGoOnThePassAfterTheGoalsStopBeingSet) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kStill));
    HandReach* reach = Reach(rig);
    reach->goal = Vector3(0.5f, 1.0f, 0.2f);
    e.Step(3);
    ASSERT_LT(glm::length(rig.hand->position() - reach->goal), 1e-3f);
    reach->aiming = false;
    e.Step(1);
    // HandReach now returns before setting anything, so a zero here shows that weights last for
    // one pass and must be set again on each.
    EXPECT_EQ(rig.animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.f);
    EXPECT_LT(glm::length(rig.hand->position() - kRestHand), 1e-4f);
}

TEST(HandIK, OnAnimatorIKRunsForEachLayerWithAnIKPass) {
    struct Case {
        const char* controller;
        std::vector<int> layers;  // per frame
    } cases[] = {
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}]}]})", {0}},
        {R"({"layers": [{"name": "Base", "ikPass": false, "states": [{"name": "A"}]}]})", {}},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}]}, {"name": "Arms", "ikPass": true, "states": [{"name": "B"}]}]})",
         {0, 1}},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}]}, {"name": "Arms", "states": [{"name": "B"}]}]})", {0}},
    };
    for (const auto& c : cases) {
        AnimEngine e;
        Rig rig = MakeRig(e.scene(), Controller(c.controller));
        HandReach* reach = Reach(rig);
        reach->aiming = false;
        e.Step(2);
        // Two frames are stepped, so the per-frame list is expected twice: {0, 1} becomes {0, 1,
        // 0, 1}. The cases show the base layer having the pass unless `ikPass` is false, and an
        // upper layer only when it is true.
        std::vector<int> expected = c.layers;
        expected.insert(expected.end(), c.layers.begin(), c.layers.end());
        EXPECT_EQ(reach->layers, expected) << c.controller;
    }
}

TEST(HandIK, ARigWithoutTheArmWarnsOnceAndLeavesThePose) {
    testkit::LogCapture log;
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kStill));
    rig.animator->avatar = std::make_shared<Avatar>();  // names no bones
    Reach(rig)->goal = Vector3(0.2f, 1.3f, 0.4f);
    // Three frames each ask for the goal, yet a single warning is expected.
    e.Step(3);
    EXPECT_EQ(log.Count("[warning] Animator on \"Character\": the rig names no left arm for hand IK"), 1);
    EXPECT_LT(glm::length(rig.hand->position() - kRestHand), 1e-5f);
}

}  // namespace
