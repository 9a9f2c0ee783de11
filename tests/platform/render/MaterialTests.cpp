/*
 * Checks that placed glTF models keep their node hierarchy, layers and material names, and that
 * renderers share material assets until one asks for its own copy. Most tests place the robot
 * model through the fixture, find a renderer by its node path and compare material pointers, since
 * identity is what tells a shared asset from a copy. The rest cover errors for absent content and
 * a scene file that brings in models and renderers.
 */
#include <set>

#include "RenderTestScene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelInstance.h"

namespace render_test {
namespace {

using namespace engine;

class ModelTest : public RenderTest {
protected:
    // Calls Awake directly once the model is set, so the model's nodes exist on return and no
    // frame has to run first.
    GameObject* PlaceRobot(const std::string& name = "Player") {
        GameObject* g = Make(name);
        auto* mi = g->AddComponent<ModelInstance>();
        mi->model = Assets::Load<Model>("models/Robot.gltf");
        mi->Awake();
        return g;
    }
    // The path starts below root. Returns null both when no such node exists and when the node has
    // no MeshRenderer.
    MeshRenderer* RendererOn(GameObject* root, const std::string& path) {
        Transform* t = root->transform().Find(path);
        return t ? t->gameObject().GetComponent<MeshRenderer>() : nullptr;
    }
};

TEST_F(ModelTest, APlacedModelsObjectsTakeTheLayerOfTheObjectThatPlacesIt) {
    // Layer 11 shows that the layer is passed on; layer 0 covers the other case, where nothing
    // special was set.
    for (int layer : {0, 11}) {
        GameObject* g = Make("Placed");
        g->layer = layer;
        auto* mi = g->AddComponent<ModelInstance>();
        mi->model = Assets::Load<Model>("models/Robot.gltf");
        mi->Awake();
        const auto renderers = g->GetComponentsInChildren<MeshRenderer>();
        // Guards the loop below, which would pass on an empty list.
        ASSERT_GT(renderers.size(), 3u);
        for (MeshRenderer* r : renderers) EXPECT_EQ(r->gameObject().layer, layer) << r->gameObject().name;
        EXPECT_EQ(RendererOn(g, "Robot/Torso/Head")->gameObject().layer, layer) << "nested nodes too";
    }
}

TEST_F(ModelTest, InstantiatedModelKeepsTheFileHierarchyAndMaterialNames) {
    GameObject* player = PlaceRobot();
    ASSERT_NE(RendererOn(player, "Robot/Torso/Head"), nullptr);
    ASSERT_NE(RendererOn(player, "Robot/LeftLeg"), nullptr);
    // A set, because several nodes use the same material: both arms carry Arm_Robot, which counts
    // once.
    std::set<std::string> names;
    for (MeshRenderer* r : player->GetComponentsInChildren<MeshRenderer>())
        for (int i = 0; i < r->materialCount(); ++i) names.insert(r->sharedMaterials()[size_t(i)]->name);
    // Exactly as written in the file, letter case and markers included.
    EXPECT_EQ(names, (std::set<std::string>{"Body_robot", "Head_robot", "Arm_Robot", "Horn_rhino_robot", "Wheel_car"}));
    const auto& body = RendererOn(player, "Robot/Torso")->sharedMaterial();
    ASSERT_TRUE(body->mainTexture());
    // The main texture and the "_MainTex" slot are two ways to the same texture.
    EXPECT_EQ(body->GetTexture("_MainTex"), body->mainTexture());
    EXPECT_EQ(body->mainTexture()->width(), 64);
    EXPECT_EQ(RendererOn(player, "Robot/Torso/Head")->sharedMaterial()->mainTexture(), nullptr);
}

TEST_F(ModelTest, ModelPlacementsShareTheModelsMaterialAssets) {
    GameObject* a = PlaceRobot("A");
    GameObject* b = PlaceRobot("B");
    EXPECT_EQ(RendererOn(a, "Robot/Torso")->sharedMaterial(), RendererOn(b, "Robot/Torso")->sharedMaterial());
    // Loading the material by its part name after the # gives the very object the placed renderers
    // use, not an equal one.
    EXPECT_EQ(RendererOn(a, "Robot/Torso")->sharedMaterial(), Assets::Load<Material>("models/Robot.gltf#Body_robot"));
}

TEST_F(ModelTest, ChangingARenderersOwnMaterialLeavesTheSharedAssetAndOtherRenderersAlone) {
    GameObject* player = PlaceRobot();
    MeshRenderer* left = RendererOn(player, "Robot/Torso/LeftArm");
    MeshRenderer* right = RendererOn(player, "Robot/Torso/RightArm");
    std::shared_ptr<Material> shared = left->sharedMaterial();
    // Both arms must start on one material, or the last check on the right arm would say nothing
    // about sharing.
    ASSERT_EQ(shared, right->sharedMaterial());
    auto skin = std::make_shared<Texture2D>(4, 4, Color::Red());

    // The first call to material() makes this renderer's copy. From then on the renderer draws the
    // copy, while sharedMaterial() still returns the asset.
    Material* own = left->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(own->name, "Arm_Robot");  // the copy keeps the name the game matches on
    own->SetTexture("_MainTex", skin);
    own->color = Color::Black();

    EXPECT_EQ(left->material(), own);  // later accesses give the same instance
    EXPECT_EQ(left->drawnMaterial(0), own);
    EXPECT_EQ(left->sharedMaterial(), shared);
    EXPECT_EQ(shared->mainTexture(), nullptr);
    // The colour before the change; black here would mean the edit had reached the asset.
    EXPECT_EQ(shared->color, (Color{0.3f, 0.35f, 0.45f, 1.f}));
    EXPECT_EQ(right->drawnMaterial(0), shared.get());
}

TEST_F(ModelTest, MaterialsGivesOwnCopiesOfEverySlotAndSetMaterialTakesTheGivenOne) {
    auto* r = Make("Multi")->AddComponent<MeshRenderer>();
    auto a = std::make_shared<Material>("Paint_car"), b = std::make_shared<Material>("Glass_car");
    r->SetSharedMaterials({a, b});
    const std::vector<Material*>& own = r->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], a.get());
    EXPECT_NE(own[1], b.get());
    EXPECT_EQ(own[1]->name, "Glass_car");
    // material() is slot 0 of the same set of copies, not a second copy.
    EXPECT_EQ(r->material(), own[0]);

    auto trailMat = std::make_shared<Material>("Bullet");
    r->SetMaterial(trailMat);
    // SetMaterial puts the given object itself in slot 0, so later changes through trailMat show
    // on this renderer.
    EXPECT_EQ(r->drawnMaterial(0), trailMat.get());
    EXPECT_EQ(r->material(), trailMat.get());  // already its own: no further copy
}

TEST_F(ModelTest, MissingPartsOfAModelAreContentErrorsNamingThePart) {
    try {
        Assets::Load<Material>("models/Robot.gltf#Paint_car");
        // Reached only if the load above did not throw. FAIL also returns from the test, so the
        // checks further down are then skipped.
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "model \"models/Robot.gltf\" has no material \"Paint_car\"");
    }
    EXPECT_THROW(Assets::Load<Model>("models/Missing.gltf"), ContentError);
    EXPECT_THROW(Assets::Load<Mesh>("primitives/Torus"), ContentError);
    // The same kind of part name does load when the part exists, so the errors above come from the
    // missing parts.
    EXPECT_EQ(Assets::Load<Mesh>("models/Robot.gltf#Arm")->name, "Arm");
}

TEST_F(ModelTest, SceneFileBuildsModelsAndRenderersFromContent) {
    Scene& s = scene();
    ContentLoader::LoadScene(s, "scenes/Lit.json");
    GameObject* crate = s.Find("Crate A");
    ASSERT_NE(crate, nullptr);
    // Searches the crate's children too, since the renderer may sit on a node below the named
    // object; the ground tile has its renderer on itself.
    auto* r = crate->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sharedMaterial()->name, "Crate");
    ASSERT_NE(s.Find("Ground Tile"), nullptr);
    EXPECT_EQ(s.Find("Ground Tile")->GetComponent<MeshRenderer>()->mesh->name, "Plane");
}

}  // namespace
}  // namespace render_test
