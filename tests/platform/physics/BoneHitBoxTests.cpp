// Hit boxes on animated bones: a kinematic trigger under a bone of an Animator in AnimatePhysics
// mode is tested in each fixed step against the pose animated for that same step.
#include "PhysicsTestScene.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/Avatar.h"
#include "platform/core/Assets.h"

namespace physics_test {
namespace {

// Notes where its object was, and the fixed time, when it first touched something.
class HitRecorder : public Component {
public:
    double hitTime = -1;
    float hitX = 0;
    void OnTriggerEnter(Collider&) override {
        if (hitTime >= 0) return;
        hitTime = Time::fixedTime;
        hitX = transform().position().x;
    }
    FIELDS(HitRecorder)
};

class BoneHitBoxTest : public PhysicsTest {
protected:
    static constexpr float kReach = 4.f;  // units the hand travels in the one-second clip

    // A fighter whose hand moves from x = 0 to x = kReach in one second, with a 0.2 m hit box on it.
    HitRecorder* Fighter(AnimatorUpdateMode mode, float z = 0.f) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = "test/Punch";
        AnimationClip::Channel ch;
        ch.node = "Hand";
        ch.path = AnimationClip::Path::Translation;
        ch.times = {0.f, 1.f};
        ch.values = {0, 0, 0, kReach, 0, 0};
        clip->channels.push_back(ch);
        clip->ComputeLength();
        Assets::Put<AnimationClip>("test/Punch", clip);

        GameObject* fighter = Make("Fighter", {0, 0, z});
        Box("Target", {2.1f, 1, z}, {0.2f, 2, 2});  // x 2.0 .. 2.2: the hit box touches from hand x 1.9
        Transform& hips = scene().CreateObject("Hips", &fighter->transform())->transform();
        hips.SetLocalPosition({0, 1, 0});
        Transform& hand = scene().CreateObject("Hand", &hips)->transform();
        GameObject* box = scene().CreateObject("HitBox", &hand);
        auto* c = box->AddComponent<BoxCollider>();
        c->SetSize({0.2f, 0.2f, 0.2f});
        c->SetTrigger(true);
        box->AddComponent<Rigidbody>()->isKinematic = true;
        auto* recorder = box->AddComponent<HitRecorder>();

        auto* animator = fighter->AddComponent<Animator>();
        animator->avatar = std::make_shared<Avatar>();
        animator->avatar->root = "Hips";
        animator->updateMode = mode;
        animator->controller = AnimatorController::FromJson(
            R"({"clips": {"Punch": "test/Punch"}, "layers": [{"name": "Base Layer", "states": [{"name": "Punch", "clip": "Punch"}]}]})");
        return recorder;
    }
};

TEST_F(BoneHitBoxTest, APhysicsModeHitBoxIsTestedWithThePoseOfTheSameStep) {
    HitRecorder* hit = Fighter(AnimatorUpdateMode::AnimatePhysics);
    te.Step(90, 1.f / 60.f);
    ASSERT_GE(hit->hitTime, 0.0);
    // The pose at the hit is the clip at the step's own time, and it is the first step to touch.
    EXPECT_NEAR(hit->hitX, kReach * float(hit->hitTime), 1e-3f);
    EXPECT_GE(hit->hitX + 0.1f, 2.f - 1e-4f);
    EXPECT_LT(hit->hitX + 0.1f - kReach * kStep, 2.f) << "one step earlier the box did not reach";
}

TEST_F(BoneHitBoxTest, ANormalModeHitBoxIsTestedWithAnOlderPose) {
    HitRecorder* physics = Fighter(AnimatorUpdateMode::AnimatePhysics, 0.f);
    HitRecorder* normal = Fighter(AnimatorUpdateMode::Normal, 10.f);
    te.Step(90, 1.f / 60.f);
    ASSERT_GE(physics->hitTime, 0.0);
    ASSERT_GE(normal->hitTime, 0.0);
    // Posed after the steps of its frame, the normal-mode box is tested with the last frame's pose
    // and reaches the target later.
    EXPECT_GT(normal->hitTime, physics->hitTime);
    EXPECT_GT(std::fabs(normal->hitX - kReach * float(normal->hitTime)), 1e-3f);
}

}  // namespace
}  // namespace physics_test
