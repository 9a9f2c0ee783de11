// Root motion: the root node's clip travel becomes the object's motion, or a component's through
// OnAnimatorMove; the frame deltas add up to the clip's displacement.
#include <gtest/gtest.h>

#include "AnimTestKit.h"

using namespace animtest;

namespace {

class MotionTaker : public Component {
public:
    Animator* animator = nullptr;
    bool read = true;  // false: overrides the hook but leaves the motion alone
    int calls = 0;
    Vector3 travelled{0.f};
    float turned = 0.f;  // degrees about world up
    void OnAnimatorMove() override {
        ++calls;
        if (!read) return;
        travelled += animator->deltaPosition();
        Vector3 f = animator->deltaRotation() * Vector3(0, 0, 1);
        turned += std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    }
    FIELDS(MotionTaker)
};

const char* kWalk = R"({"clips": {"Walk": {"path": "models/Rig.gltf#Walk", "loop": true}, "Turn": "models/Rig.gltf#Turn"},
    "layers": [{"name": "Base Layer", "states": [{"name": "Walk", "clip": "Walk"}]}]})";
const char* kTurn = R"({"clips": {"Turn": "models/Rig.gltf#Turn"},
    "layers": [{"name": "Base Layer", "states": [{"name": "Turn", "clip": "Turn"}]}]})";

TEST(RootMotion, AppliedMotionAddsUpToTheClipsDisplacementAcrossLoops) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kWalk));
    rig.animator->applyRootMotion = true;
    e.Step(30);
    // The root keeps its place on the ground plane and only bobs; the object carries the travel.
    EXPECT_NEAR(rig.hips->localPosition().z, 0.f, 1e-5f);
    EXPECT_NEAR(rig.hips->localPosition().y, 1.05f, 1e-4f);
    EXPECT_NEAR(rig.character->transform().position().z, 1.f, 1e-3f);
    e.Step(120);  // 2.5 s in all: two and a half loops of 2 units each
    EXPECT_NEAR(rig.character->transform().position().z, 5.f, 2e-3f);
    EXPECT_NEAR(rig.character->transform().position().x, 0.f, 1e-5f);
    EXPECT_NEAR(rig.character->transform().position().y, 0.f, 1e-5f);
}

TEST(RootMotion, MotionFollowsTheObjectsFacing) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kWalk));
    rig.animator->applyRootMotion = true;
    rig.character->transform().SetRotation(Quat::AngleAxis(90.f, {0, 1, 0}));
    e.Step(60);
    Vector3 p = rig.character->transform().position();
    EXPECT_NEAR(p.x, 2.f, 2e-3f);
    EXPECT_NEAR(p.z, 0.f, 1e-4f);
}

TEST(RootMotion, AComponentWithOnAnimatorMoveTakesTheMotionOverWhetherOrNotItUsesIt) {
    struct Case {
        bool apply, read;
        float objectZ;  // after one second of a two-unit walk
        float hipsZ;    // the root's local z at that moment (0: extracted; the clip's own value otherwise)
    } cases[] = {{true, true, 0, 0}, {true, false, 0, 0}, {false, true, 0, 2}, {false, false, 0, 2}};
    for (const auto& c : cases) {
        AnimEngine e;
        Rig rig = MakeRig(e.scene(), Controller(kWalk));
        rig.animator->applyRootMotion = c.apply;
        auto* taker = rig.character->AddComponent<MotionTaker>();
        taker->animator = rig.animator;
        taker->read = c.read;
        e.Step(59);
        std::string what = std::string(c.apply ? "applied" : "not applied") + (c.read ? ", read" : ", not read");
        EXPECT_EQ(taker->calls, 59) << what << ": called every animated frame";
        EXPECT_NEAR(rig.character->transform().position().z, c.objectZ * 59 / 60.f, 2e-3f) << what;
        EXPECT_NEAR(rig.hips->localPosition().z, c.hipsZ * 59 / 60.f, 2e-3f) << what;
        if (c.read) {
            EXPECT_NEAR(taker->travelled.z, 2.f * 59 / 60.f, 2e-3f) << what << ": the deltas are reported";
        }
    }
}

TEST(RootMotion, TurningClipsTurnTheObjectByTheirYawAndStopAtTheirEnd) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kTurn));
    rig.animator->applyRootMotion = true;  // nothing else takes the motion: the Animator turns its object
    e.Step(90);  // the one-second clip has ended half a second ago
    // The file turns +90 degrees about Y in glTF's right-handed space: a turn to the left, -90
    // degrees here, since clips load mirrored in X like the models they move.
    Vector3 f = rig.character->transform().forward();
    EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, -90.f, 0.05f);
    Vector3 hf = rig.hips->localRotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(hf.x, 0.f, 1e-4f) << "the root node keeps its start heading";

    AnimEngine e2;
    Rig reader = MakeRig(e2.scene(), Controller(kTurn));
    auto* t2 = reader.character->AddComponent<MotionTaker>();
    t2->animator = reader.animator;
    e2.Step(90);
    EXPECT_NEAR(t2->turned, -90.f, 0.05f) << "the frame rotations add up to the clip's turn";
}

TEST(RootMotion, TravelScalesWithTimeScaleAndPlaybackSpeed) {
    struct Case {
        float timeScale, speed, z;  // after one real second
    } cases[] = {{1, 1, 2}, {0.5f, 1, 1}, {1, 2, 4}, {0, 1, 0}, {0.5f, 0.5f, 0.5f}};
    for (const auto& c : cases) {
        AnimEngine e;
        Rig rig = MakeRig(e.scene(), Controller(kWalk));
        rig.animator->applyRootMotion = true;
        rig.animator->speed = c.speed;
        Time::timeScale = c.timeScale;
        e.Step(60);
        EXPECT_NEAR(rig.character->transform().position().z, c.z, 3e-3f) << c.timeScale << " x " << c.speed;
    }
}

}  // namespace
