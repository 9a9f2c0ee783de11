// Skinned meshes in a real GL window (Xvfb or SDL's offscreen driver on Mesa's software GL): bent
// models drawn by GPU skinning cover the pixels their CPU-skinned copies cover, several of them in
// one instanced draw, with shadows on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "platform/app/Screen.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Window.h"
#include "testkit/TestKit.h"
#include "WindowFixture.h"

namespace {

using namespace engine;

class SkinnedWindow : public WindowFixture {
protected:
    void SetUp() override {
        OpenWindow("Ironhorn skinning test");
        if (IsSkipped() || HasFatalFailure()) return;
        Scene& s = engine_->scenes().CreateScene("Skinned");
        GameObject* cam = s.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        auto* c = cam->AddComponent<Camera>();
        c->backgroundColor = {0, 0, 0, 1};
        cam->transform().SetPosition({0, 1.5f, -7});
        GameObject* sun = s.CreateObject("Sun");
        sun->AddComponent<Light>()->shadows = LightShadows::Soft;
        sun->transform().SetEulerAngles({60, 20, 0});
    }
    // A bender at `x`, its middle joint rolled by `degrees`.
    SkinnedMeshRenderer* Bender(float x, float degrees) {
        GameObject* root = Assets::Load<Model>("models/Bender.gltf")->Instantiate(*engine_->scenes().activeScene());
        root->transform().SetPosition({x, 0, 0});
        auto* r = root->GetComponentInChildren<SkinnedMeshRenderer>();
        r->bones[1]->SetLocalRotation(Quat::AngleAxis(degrees, {0, 0, 1}));
        return r;
    }
    // Which pixels are not background (black), after two frames.
    std::vector<bool> Covered(std::vector<unsigned char>* keep = nullptr) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        for (int frame = 0; frame < 2; ++frame) {
            engine_->Frame(1.f / 60.f);
            if (frame == 1) {
                EXPECT_TRUE(renderer_->ReadPixels(rgba, w, h));
            }
            window_->Swap();
        }
        std::vector<bool> out(size_t(w) * size_t(h));
        for (size_t i = 0; i < out.size(); ++i) out[i] = rgba[i * 4] + rgba[i * 4 + 1] + rgba[i * 4 + 2] > 12;
        if (keep) *keep = std::move(rgba);
        return out;
    }
};

TEST_F(SkinnedWindow, GpuSkinningCoversWhatTheCpuSkinnedCopyCovers) {
    std::vector<SkinnedMeshRenderer*> benders = {Bender(-2.5f, 70.f), Bender(0.f, -40.f), Bender(2.5f, 0.f)};
    std::vector<unsigned char> rgba;
    std::vector<bool> gpu = Covered(&rgba);
    ASSERT_TRUE(renderer_->ready());
    const RenderService::FrameStats st = renderer_->lastFrame();
    std::string path = std::string(std::getenv("IRONHORN_BIN_DIR") ? std::getenv("IRONHORN_BIN_DIR")
                                                                     : std::filesystem::temp_directory_path().string()) +
                       "/skinned_window.png";
    ASSERT_TRUE(Texture2D::WritePng(path, Screen::width(), Screen::height(), rgba.data()));
    std::printf("screenshot: %s\n", path.c_str());

    // The three benders share a mesh and materials: one draw per material slot for all of them,
    // in the camera pass and in the shadow pass.
    EXPECT_EQ(st.skinnedDrawCalls, 4) << st.drawCalls;
    EXPECT_GT(st.shadowDrawCalls, 0);

    // The same poses skinned on the CPU, drawn as rigid meshes in world space.
    std::vector<std::shared_ptr<Mesh>> baked;
    for (SkinnedMeshRenderer* r : benders) {
        auto m = std::make_shared<Mesh>();
        r->SkinVertices(m->vertices, &m->normals);
        m->indices = r->mesh->indices;
        m->subMeshes = r->mesh->subMeshes;
        m->Apply();
        baked.push_back(m);
        GameObject* g = engine_->scenes().activeScene()->CreateObject("Baked");
        auto* mr = g->AddComponent<MeshRenderer>();
        mr->mesh = m;
        mr->SetSharedMaterials(r->sharedMaterials());
        r->gameObject().SetActive(false);
    }
    std::vector<bool> cpu = Covered();
    ASSERT_EQ(gpu.size(), cpu.size());
    long both = 0, either = 0;
    for (size_t i = 0; i < gpu.size(); ++i) {
        both += gpu[i] && cpu[i];
        either += gpu[i] || cpu[i];
    }
    ASSERT_GT(either, 5000) << "the benders are on screen";
    EXPECT_GT(double(both) / double(either), 0.99) << both << " of " << either << " pixels agree";

    // The bent bender's tip is where the joints put it, not where the straight one would be.
    Camera* cam = Camera::main();
    std::vector<Vector3> skinned;
    benders[0]->SkinVertices(skinned);
    Vector3 tip = skinned[0];
    for (const Vector3& v : skinned)
        if (glm::distance(v, benders[0]->transform().position()) > glm::distance(tip, benders[0]->transform().position())) tip = v;
    int w = Screen::width();
    auto covered = [&](const std::vector<bool>& mask, Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        int x = int(s.x), row = Screen::height() - 1 - int(s.y);
        return mask[size_t(row) * size_t(w) + size_t(x)];
    };
    Vector3 inward = glm::normalize(benders[0]->bones[2]->position() - tip) * 0.08f;
    EXPECT_TRUE(covered(gpu, tip + inward));
    EXPECT_FALSE(covered(gpu, Vector3(-2.5f, 2.35f, 0.f))) << "the straight tip's place is empty";
}

// A mesh whose every vertex hangs wholly on one joint draws with the one-joint program: the same
// pixels as the four-joint sum gives (each vertex there split half and half over one joint).
TEST_F(SkinnedWindow, MeshesWithEachVertexOnOneJointDrawAsWithTheFourJointSum) {
    std::vector<SkinnedMeshRenderer*> benders = {Bender(-1.5f, 70.f), Bender(1.5f, -40.f)};
    auto single = std::make_shared<Mesh>(*benders[0]->mesh);
    for (BoneWeights& w : single->boneWeights) {
        int heaviest = 0;
        for (int k = 1; k < 4; ++k)
            if (w.weight[k] > w.weight[heaviest]) heaviest = k;
        w = BoneWeights{{w.index[heaviest], 0, 0, 0}, {1, 0, 0, 0}};
    }
    single->Apply();
    auto halves = std::make_shared<Mesh>(*single);
    for (BoneWeights& w : halves->boneWeights) w = BoneWeights{{w.index[0], w.index[0], 0, 0}, {0.5f, 0.5f, 0, 0}};
    halves->Apply();
    auto draw = [&](const std::shared_ptr<Mesh>& m, RenderService::FrameStats* st) {
        for (SkinnedMeshRenderer* r : benders) r->mesh = m;
        std::vector<unsigned char> rgba;
        Covered(&rgba);
        *st = renderer_->lastFrame();
        return rgba;
    };
    RenderService::FrameStats oneStats, halvesStats;
    const std::vector<unsigned char> one = draw(single, &oneStats), split = draw(halves, &halvesStats);
    EXPECT_EQ(oneStats.oneJointDrawCalls, oneStats.skinnedDrawCalls);
    EXPECT_GT(oneStats.oneJointDrawCalls, 0);
    EXPECT_EQ(halvesStats.oneJointDrawCalls, 0);
    EXPECT_EQ(halvesStats.skinnedDrawCalls, oneStats.skinnedDrawCalls);
    ASSERT_EQ(one.size(), split.size());
    size_t lit = 0, differing = 0;
    for (size_t i = 0; i < one.size(); i += 4) {
        lit += one[i] + one[i + 1] + one[i + 2] > 12;
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(one[i + c]) - int(split[i + c])) > 1) {
                ++differing;
                break;
            }
    }
    EXPECT_GT(lit, 3000u) << "the benders are on screen";
    EXPECT_EQ(differing, 0u);
}

// Rigid meshes drawn in a frame with skinned ones come out pixel for pixel as without them (the
// skinned program and its palette leave the rigid draws alone), and a skinned renderer holding a
// mesh without a skin draws exactly like a plain mesh renderer.
TEST_F(SkinnedWindow, RigidMeshesDrawAsBeforeBesideSkinnedOnes) {
    Scene& s = *engine_->scenes().activeScene();
    auto crateMaterial = std::make_shared<Material>("Crate");
    crateMaterial->color = {0.8f, 0.3f, 0.2f, 1};
    GameObject* crate = s.CreateObject("Crate");
    crate->transform().SetPosition({-2.5f, 1.f, 0});
    crate->transform().SetEulerAngles({20, 35, 0});
    auto* plain = crate->AddComponent<MeshRenderer>();
    plain->mesh = Primitives::Box({1.2f, 1.2f, 1.2f});
    plain->SetSharedMaterial(crateMaterial);
    const int w = Screen::width(), h = Screen::height();
    auto leftPart = [&](const std::vector<unsigned char>& rgba) {
        std::vector<unsigned char> out;
        for (int y = 0; y < h; ++y)
            out.insert(out.end(), rgba.begin() + (size_t(y) * size_t(w)) * 4, rgba.begin() + (size_t(y) * size_t(w) + size_t(w) * 2 / 5) * 4);
        return out;
    };
    std::vector<unsigned char> alone, beside, viaSkinned;
    std::vector<bool> mask = Covered(&alone);
    long covered = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 2 / 5; ++x) covered += mask[size_t(y) * size_t(w) + size_t(x)];
    ASSERT_GT(covered, 2000) << "the crate is on the left of the picture";

    Bender(2.5f, 60.f);
    Bender(3.5f, -30.f);
    Covered(&beside);
    EXPECT_EQ(renderer_->lastFrame().skinnedDrawCalls, 4) << "the benders are drawn skinned";
    EXPECT_TRUE(leftPart(alone) == leftPart(beside)) << "the crate changed with skinned meshes in the frame";

    crate->SetActive(false);
    GameObject* twin = s.CreateObject("Twin");
    twin->transform().SetPosition({-2.5f, 1.f, 0});
    twin->transform().SetEulerAngles({20, 35, 0});
    auto* skinned = twin->AddComponent<SkinnedMeshRenderer>();
    skinned->mesh = plain->mesh;
    skinned->SetSharedMaterial(crateMaterial);
    Covered(&viaSkinned);
    EXPECT_TRUE(leftPart(alone) == leftPart(viaSkinned)) << "a skinned renderer without a skin drew differently";
}

}  // namespace
