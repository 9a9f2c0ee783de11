// Animators whose objects move to the persistent scene keep animating after the load; an
// OnAnimatorMove that destroys its own object at once is safe.
#include <gtest/gtest.h>

#include "AnimTestKit.h"
#include "platform/core/SceneManager.h"

using namespace animtest;

namespace {

const char* kWalk = R"({"clips": {"Walk": {"path": "models/Rig.gltf#Walk", "loop": true}},
    "layers": [{"name": "Base Layer", "states": [{"name": "Walk", "clip": "Walk"}]}]})";

TEST(AnimatorSceneMove, AnAnimatorKeptAcrossALoadKeepsAnimating) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(kWalk));
    rig.animator->applyRootMotion = true;
    e.Step(30);
    // The first half second serves as a baseline. It must show real movement, so that root motion
    // is known to work before the load, and the later check compares only the distance gained
    // after it.
    float before = rig.character->transform().position().z;
    EXPECT_GT(before, 0.5f);
    DontDestroyOnLoad(*rig.character);
    e.engine().scenes().CreateScene("Next");
    e.Step(30);
    EXPECT_NEAR(rig.character->transform().position().z - before, 1.f, 2e-3f) << "half a second more of walking";
}

class SelfDestroyer : public Component {
public:
    int* calls = nullptr;
    void OnAnimatorMove() override {
        // Counting comes first because the next call destroys the object that holds this
        // component; no member may be touched after it. The counter itself lives in the test, so
        // it can still be read.
        ++*calls;
        DestroyImmediate(&gameObject());
    }
    FIELDS(SelfDestroyer)
};

TEST(AnimatorSceneMove, AnOnAnimatorMoveThatDestroysItsObjectAtOnceIsSafe) {
    AnimEngine e;
    Rig doomed = MakeRig(e.scene(), Controller(kWalk), "Doomed");
    Rig other = MakeRig(e.scene(), Controller(kWalk), "Other");
    other.animator->applyRootMotion = true;
    int calls = 0;
    doomed.character->AddComponent<SelfDestroyer>()->calls = &calls;
    // The raw pointer in doomed dangles once the object is destroyed, so the test asks this
    // reference, which then turns false.
    Ref<GameObject> gone(doomed.character);
    e.Step(30);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(gone);
    EXPECT_NEAR(other.character->transform().position().z, 1.f, 2e-3f) << "the other animator went on";
}

}  // namespace
