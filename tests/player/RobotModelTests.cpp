// The player's robots as the generator writes them: rigid parts on one skeleton, drawn as one mesh
// that the skeleton bends (one draw per material instead of one per bone and material). Bound in
// the skeleton's rest pose, so at rest each part sits where it was authored and in any pose it
// rides its bone as a separate part would.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Model.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

const char* const kBones[] = {"Hips",       "Spine",      "Chest",      "Neck",       "Head",
                              "Shoulder.L", "UpperArm.L", "LowerArm.L", "Hand.L",     "Shoulder.R",
                              "UpperArm.R", "LowerArm.R", "Hand.R",     "UpperLeg.L", "LowerLeg.L",
                              "Foot.L",     "UpperLeg.R", "LowerLeg.R", "Foot.R"};

struct RobotCase {
    const char* path;  // under content/
};
void PrintTo(const RobotCase& c, std::ostream* os) { *os << c.path; }

class RobotModel : public ::testing::TestWithParam<RobotCase> {
protected:
    testkit::TestEngine t;
};

float MaxDifference(const Matrix4& a, const Matrix4& b) {
    float d = 0.f;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) d = std::max(d, std::abs(a[c][r] - b[c][r]));
    return d;
}

TEST_P(RobotModel, IsOneMeshBentByEveryBoneWithEachPartWhollyOnOne) {
    auto model = Model::Load(testkit::RepoContentDir() + "/" + GetParam().path);
    ASSERT_NE(model, nullptr);
    GameObject* holder = t.scene().CreateObject("Holder");
    holder->transform().SetPositionAndRotation(Vector3(3, 0.5f, -2), Quat::Euler(0, 30, 0));
    GameObject* root = model->Instantiate(t.scene(), &holder->transform());
    ASSERT_NE(root, nullptr);

    auto renderers = root->GetComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(renderers.size(), 1u) << "one renderer for the whole robot";
    auto* skin = dynamic_cast<SkinnedMeshRenderer*>(renderers[0]);
    ASSERT_NE(skin, nullptr);
    const Mesh& mesh = *skin->mesh;
    ASSERT_TRUE(mesh.skinned());
    EXPECT_EQ(skin->materialCount(), 3) << "armour and trim, joints, visor";
    EXPECT_EQ(mesh.subMeshCount(), skin->materialCount());

    // The joints are the skeleton's bones, in the skeleton's order.
    ASSERT_EQ(skin->bones.size(), std::size(kBones));
    for (size_t j = 0; j < std::size(kBones); ++j) {
        ASSERT_TRUE(skin->bones[j]) << kBones[j];
        EXPECT_EQ(skin->bones[j]->gameObject().name, kBones[j]);
        // Bound at rest: the bind pose undoes the bone's rest placement under the model's holder.
        const Matrix4 rest = glm::inverse(holder->transform().localToWorldMatrix()) * skin->BoneMatrix(int(j));
        EXPECT_LT(MaxDifference(mesh.bindposes[j] * rest, Matrix4(1.f)), 1e-5f) << kBones[j];
    }
    // Rigid parts: every corner rides one joint at full weight.
    for (size_t v = 0; v < mesh.boneWeights.size(); ++v) {
        const BoneWeights& w = mesh.boneWeights[v];
        ASSERT_EQ(w.weight[0], 1.f) << "vertex " << v;
        ASSERT_EQ(w.weight[1] + w.weight[2] + w.weight[3], 0.f) << "vertex " << v;
    }
    // At rest the bent mesh is the authored one, carried by the holder.
    std::vector<Vector3> posed;
    skin->SkinVertices(posed);
    ASSERT_EQ(posed.size(), mesh.vertices.size());
    float off = 0.f;
    for (size_t v = 0; v < posed.size(); ++v)
        off = std::max(off, glm::length(posed[v] - holder->transform().TransformPoint(mesh.vertices[v])));
    EXPECT_LT(off, 1e-4f);

    // The robots are built symmetric: the parts on each left bone, mirrored, are the parts on its
    // right twin, which a joint index pointing at the wrong bone would break.
    auto cornersOf = [&](const std::string& bone, float mirror) {
        size_t j = size_t(std::find(std::begin(kBones), std::end(kBones), bone) - std::begin(kBones));
        std::vector<std::tuple<float, float, float>> out;
        for (size_t v = 0; v < mesh.vertices.size(); ++v)
            if (mesh.boneWeights[v].index[0] == j) {
                const Vector3 p = mesh.vertices[v];
                // Rounded to a tenth of a millimetre, so that mirrored corners compare equal.
                auto r = [](float x) { return std::round(x * 1e4f) / 1e4f; };
                out.emplace_back(r(p.x * mirror), r(p.y), r(p.z));
            }
        // As a set: a mirrored face is fanned into triangles from another corner.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    };
    for (const char* side : {"Shoulder", "UpperArm", "LowerArm", "Hand", "UpperLeg", "LowerLeg", "Foot"}) {
        const auto left = cornersOf(std::string(side) + ".L", -1.f), right = cornersOf(std::string(side) + ".R", 1.f);
        EXPECT_FALSE(left.empty()) << side;
        EXPECT_EQ(left, right) << side;
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, RobotModel,
                         ::testing::Values(RobotCase{"models/robots/Robot0.gltf"}, RobotCase{"models/robots/Robot1.gltf"},
                                           RobotCase{"models/robots/Robot2.gltf"}, RobotCase{"models/robots/Robot3.gltf"}));

}  // namespace
