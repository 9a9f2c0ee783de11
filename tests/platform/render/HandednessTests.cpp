// Models and their clips come from the same right-handed glTF files: both load mirrored in X, so a
// clip poses a loaded model's nodes in the same space the model was built in.
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/RegisterAnimationTypes.h"
#include "platform/render/Model.h"

namespace render_test {
namespace {

using namespace engine;

TEST_F(RenderTest, AClipHoldingANodesRestPoseLeavesTheLoadedNodeWhereTheModelPutIt) {
    RegisterAnimationTypes();
    // Pose.gltf: node "Arm" at (1, 0.5, 2) turned 30 degrees about Y, and a clip "Hold" keeping it there.
    auto model = Assets::Load<Model>("models/Pose.gltf");
    GameObject* root = model->Instantiate(scene());
    Transform* arm = root->transform().Find("Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_NEAR(glm::distance(arm->localPosition(), Vector3(-1.f, 0.5f, 2.f)), 0.f, 1e-5f) << "mirrored in X";

    auto clip = Assets::Load<AnimationClip>("models/Pose.gltf#Hold");
    int t = clip->FindChannel("Arm", AnimationClip::Path::Translation);
    int r = clip->FindChannel("Arm", AnimationClip::Path::Rotation);
    ASSERT_GE(t, 0);
    ASSERT_GE(r, 0);
    EXPECT_NEAR(glm::distance(clip->channels[size_t(t)].SampleVector(0.5f), arm->localPosition()), 0.f, 1e-5f);
    EXPECT_NEAR(Quat::Angle(clip->channels[size_t(r)].SampleRotation(0.5f), arm->localRotation()), 0.f, 0.01f);
    // And the mirrored turn is a turn the other way about Y: forward leans to -x.
    EXPECT_LT((arm->localRotation() * Vector3(0, 0, 1)).x, -0.4f);
}

}  // namespace
}  // namespace render_test
