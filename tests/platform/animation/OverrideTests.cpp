// Clip overrides: a slot's clip replaced by name, the latest replacement winning, per animator.
#include <gtest/gtest.h>

#include "AnimTestKit.h"

using namespace animtest;

namespace {

// Replaces the clips in a controller's named slots and reads the result as the yaw of one arm
// bone. The three clips in Clips hold that bone at 0, 45 and 90 degrees, so the angle after a step
// tells which clip is playing. Replacements come through SetOverride or the animator's `overrides`
// list, and a step follows before the pose is read. Hit counts the slot's event, to show that it
// outlives a change of clip.
class Hit : public Component {
public:
    int hits = 0;
    void Strike() { ++hits; }
    FIELDS(Hit)
    METHODS(Hit, Strike)
};

// Special1 has no clip of its own and no state uses it, so only GetClip can show what it was
// given.
const char* kAttack = R"({"clips": {"Melee1": {"path": "clips/Low", "loop": true,
                                               "events": [{"time": 0.5, "function": "Strike"}]},
                                    "Special1": {"path": null}},
    "layers": [{"name": "Base Layer", "states": [{"name": "Melee1", "clip": "Melee1"}]}]})";

// Each test builds this before its controller, whose "clips/Low" path then resolves to `low`.
struct Clips {
    std::shared_ptr<AnimationClip> low, mid, high;
    Clips()
        : low(HoldRotation("clips/Low", "UpperArm.L", {0, 1, 0}, 0.f)),
          mid(HoldRotation("clips/Mid", "UpperArm.L", {0, 1, 0}, 45.f)),
          high(HoldRotation("clips/High", "UpperArm.L", {0, 1, 0}, 90.f)) {}
};

TEST(ClipOverrides, ASlotPlaysTheClipItWasLastGivenByName) {
    AnimEngine e;
    Clips c;
    auto controller = Controller(kAttack);
    Rig rig = MakeRig(e.scene(), controller);
    // Shares the controller with `rig`, so an override stored there rather than per animator would
    // turn this arm as well.
    Rig other = MakeRig(e.scene(), controller, "Other");
    e.Step(1);
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), 0.f, 0.01f);
    rig.animator->SetOverride("Melee1", c.high);
    e.Step(1);
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), 90.f, 0.01f);
    rig.animator->SetOverride("Melee1", c.mid);
    e.Step(1);
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), 45.f, 0.01f);
    EXPECT_EQ(rig.animator->GetClip("Melee1"), c.mid.get());
    EXPECT_NEAR(YawDegrees(other.upperArm->localRotation()), 0.f, 0.01f) << "the shared controller is untouched";
    EXPECT_EQ(other.animator->GetClip("Melee1"), c.low.get());
}

TEST(ClipOverrides, AuthoredOverridesApplyInOrderAndTheLastForANameWins) {
    AnimEngine e;
    Clips c;
    Rig rig = MakeRig(e.scene(), Controller(kAttack));
    // Melee1 is listed twice: 90 degrees first, then 45, so the arm must read 45.
    rig.animator->overrides = {{"Melee1", c.high}, {"Special1", c.high}, {"Melee1", c.mid}};
    e.Step(1);
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), 45.f, 0.01f);
    EXPECT_EQ(rig.animator->GetClip("Special1"), c.high.get()) << "an empty slot takes a clip too";
}

TEST(ClipOverrides, TheSlotKeepsItsEventsWithTheReplacementClip) {
    AnimEngine e;
    Clips c;
    Rig rig = MakeRig(e.scene(), Controller(kAttack));
    auto* hit = rig.character->AddComponent<Hit>();
    // The Strike event is authored on the slot in kAttack, so it should still fire while `high`
    // plays.
    rig.animator->SetOverride("Melee1", c.high);
    e.Step(100);  // 1.67 s of a one-second loop: 0.5 and 1.5 crossed
    EXPECT_EQ(hit->hits, 2);
}

TEST(ClipOverrides, AnUnknownNameWarnsOnceAndChangesNothing) {
    testkit::LogCapture log;
    AnimEngine e;
    Clips c;
    Rig rig = MakeRig(e.scene(), Controller(kAttack));
    e.Step(1);
    rig.animator->SetOverride("Melee9", c.high);
    // A different clip under the same unknown name: the warning goes by name, so the count stays
    // at 1.
    rig.animator->SetOverride("Melee9", c.mid);
    e.Step(1);
    EXPECT_EQ(log.Count("[warning] Animator on \"Character\": no clip named \"Melee9\" to override"), 1);
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), 0.f, 0.01f);
}

}  // namespace
