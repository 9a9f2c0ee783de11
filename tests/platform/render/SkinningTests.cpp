// Skinned meshes from glTF skins: what the loader reads, the weights it normalises, and that the
// skinned vertices follow the joints, checked against a reference built from the bones' own
// transforms, including when an Animator plays the model's clip.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "RenderTestScene.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/RegisterAnimationTypes.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Primitives.h"
#include "platform/render/Model.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

// Works on the Bender model, whose four joints stand 0.6 apart up the y axis. Tests spawn it, pose
// its joints and compare SkinVertices with Reference, which computes the same blend from the
// bones' transforms without using the mesh's bind poses.
class Skinning : public render_test::RenderTest {
protected:
    // Places the model's root, so joints and renderer move together. A missing renderer is
    // recorded as a failure but still returned as null.
    SkinnedMeshRenderer* Spawn(const Vector3& at = {0, 0, 0}, float yaw = 0.f) {
        auto model = Assets::Load<Model>("models/Bender.gltf");
        GameObject* root = model->Instantiate(scene());
        root->transform().SetPosition(at);
        root->transform().SetEulerAngles({0, yaw, 0});
        auto* r = root->GetComponentInChildren<SkinnedMeshRenderer>();
        EXPECT_NE(r, nullptr);
        return r;
    }
    // Where vertex i should be: the sum over its joints of weight times the joint carrying the
    // vertex's offset from the joint's bind place (the joints' bind poses are pure translations).
    static Vector3 Reference(const SkinnedMeshRenderer& r, size_t i) {
        const Mesh& m = *r.mesh;
        // Must match the bind heights of the joints in the model; joint j stands at 0.6 times j.
        static const float bindHeights[4] = {0.f, 0.6f, 1.2f, 1.8f};
        Vector3 sum(0.f);
        for (int k = 0; k < 4; ++k) {
            const BoneWeights& w = m.boneWeights[i];
            // Skipping empty slots also keeps their index from being used to look up a bone.
            if (w.weight[k] <= 0.f) continue;
            // A vertex at height 1.5 shared equally by joints 1 and 2 has offsets of 0.9 and 0.3;
            // each joint carries its own offset and the two results are averaged.
            Vector3 local = m.vertices[i] - Vector3(0, bindHeights[w.index[k]], 0);
            sum += w.weight[k] * r.bones[w.index[k]]->TransformPoint(local);
        }
        // There is no division by the total, so the weights must already sum to 1.
        return sum;
    }
    static size_t Tip(const Mesh& m) {  // the highest vertex: the cap's centre
        size_t best = 0;
        // The strict comparison keeps the first of equally high vertices. The mesh must have
        // vertices, since an empty one also gives index 0.
        for (size_t i = 1; i < m.vertices.size(); ++i)
            if (m.vertices[i].y > m.vertices[best].y) best = i;
        return best;
    }
};

TEST_F(Skinning, TheLoaderReadsTheSkinItsJointsAndNormalisedWeights) {
    // Spawned at the origin without a turn, so the joints' world positions equal their bind places
    // and can be fed straight to the bind poses below.
    SkinnedMeshRenderer* r = Spawn();
    // Spawn's own check does not stop the test, so this one does before the pointer is used.
    ASSERT_NE(r, nullptr);
    const Mesh& m = *r->mesh;
    ASSERT_TRUE(m.skinned());
    ASSERT_EQ(m.bindposes.size(), 4u);
    ASSERT_EQ(m.boneWeights.size(), m.vertices.size());
    const char* names[4] = {"Base", "Mid", "Upper", "Top"};
    ASSERT_EQ(r->bones.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        ASSERT_TRUE(r->bones[size_t(j)]) << j;
        // The order matters as much as the names, because the vertex weights refer to joints by
        // their position in this list.
        EXPECT_EQ(r->bones[size_t(j)]->gameObject().name, names[j]);
        // Each bind pose undoes its joint's bind place.
        Vector3 p = Vector3(m.bindposes[size_t(j)] * Vector4(r->bones[size_t(j)]->position(), 1.f));
        EXPECT_NEAR(glm::length(p), 0.f, 1e-5f) << names[j];
    }
    for (const BoneWeights& w : m.boneWeights) {
        float sum = w.weight[0] + w.weight[1] + w.weight[2] + w.weight[3];
        ASSERT_NEAR(sum, 1.f, 1e-5f);
    }
    EXPECT_EQ(r->sharedMaterials().size(), 2u);
}

TEST_F(Skinning, InTheBindPoseTheSkinnedVerticesAreTheModelsOwn) {
    // Moved and turned, so that vertices left in model space would not match by accident.
    SkinnedMeshRenderer* r = Spawn({3, 0, -2}, 90.f);
    std::vector<Vector3> skinned, normals;
    r->SkinVertices(skinned, &normals);
    ASSERT_EQ(skinned.size(), r->mesh->vertices.size());
    const Matrix4& world = r->transform().localToWorldMatrix();
    for (size_t i = 0; i < skinned.size(); ++i) {
        Vector3 rigid = Vector3(world * Vector4(r->mesh->vertices[i], 1.f));
        // With the joints unmoved, each joint's transform and its bind pose cancel out, leaving
        // the renderer's own world matrix.
        ASSERT_NEAR(glm::distance(skinned[i], rigid), 0.f, 1e-4f) << "vertex " << i;
        ASSERT_NEAR(glm::length(normals[i]), 1.f, 1e-4f);
    }
}

TEST_F(Skinning, BentJointsCarryTheirVerticesByTheWeights) {
    struct Case {
        int joint;
        Vector3 axis;
        float degrees;
    } cases[] = {{1, {0, 0, 1}, 90.f}, {2, {1, 0, 0}, -60.f}, {3, {0, 0, 1}, 45.f}, {0, {0, 1, 0}, 30.f}};
    // Each case spawns a fresh model, so bends do not add up from one case to the next.
    for (const Case& c : cases) {
        SkinnedMeshRenderer* r = Spawn({1, 0, 1}, 20.f);
        r->bones[size_t(c.joint)]->SetLocalRotation(Quat::AngleAxis(c.degrees, c.axis));
        std::vector<Vector3> skinned;
        r->SkinVertices(skinned);
        float worst = 0.f, moved = 0.f;
        for (size_t i = 0; i < skinned.size(); ++i) {
            worst = std::max(worst, glm::distance(skinned[i], Reference(*r, i)));
            Vector3 rigid = r->transform().TransformPoint(r->mesh->vertices[i]);
            // Measures the distance from the unbent place. Without it, a rotation that never
            // reached the joints would leave skin and reference agreeing, and the test would pass.
            moved = std::max(moved, glm::distance(skinned[i], rigid));
        }
        EXPECT_LT(worst, 1e-4f) << "joint " << c.joint;
        EXPECT_GT(moved, 0.1f) << "joint " << c.joint << ": the bend moves the skin";
        // The tip follows the top joint alone: it stays where the joint carries it.
        size_t tip = Tip(*r->mesh);
        // The top joint is bound at 1.8, so a tip at height 2.48 is carried as an offset of 0.68.
        Vector3 expected = r->bones[3]->TransformPoint(r->mesh->vertices[tip] - Vector3(0, 1.8f, 0));
        EXPECT_NEAR(glm::distance(skinned[tip], expected), 0.f, 1e-4f) << "joint " << c.joint;
        // Removes the whole instance from its root, not just the object that holds the renderer.
        Destroy(&r->transform().root()->gameObject());
        Step(1);
    }
}

TEST_F(Skinning, TheAnimatorPlayingTheModelsClipDrivesTheJoints) {
    // The base fixture registers the render types alone, so the animation types are added before
    // an Animator is created.
    RegisterAnimationTypes();
    SkinnedMeshRenderer* r = Spawn();
    auto* animator = r->transform().root()->gameObject().AddComponent<Animator>();
    // The part of the path after the hash picks the clip inside the model file.
    animator->controller = AnimatorController::FromJson(R"({"clips": {"Sway": {"path": "models/Bender.gltf#Sway", "loop": true}},
        "layers": [{"name": "Base Layer", "states": [{"name": "Sway", "clip": "Sway"}]}]})");
    size_t tip = Tip(*r->mesh);
    std::vector<Vector3> skinned;
    // Taken before any frame runs, so this is the tip in its unanimated place.
    r->SkinVertices(skinned);
    const Vector3 upright = skinned[tip];
    RunFor(0.5f);  // the sway's first peak: three joints rolled 25 degrees each
    Vector3 roll = glm::eulerAngles(r->bones[1]->localRotation()) * Mathf::Rad2Deg;
    // The sign is left open, and one degree of slack allows for the frame not landing exactly on
    // the peak.
    EXPECT_NEAR(std::fabs(roll.z), 25.f, 1.f);
    r->SkinVertices(skinned);
    EXPECT_GT(glm::distance(skinned[tip], upright), 0.5f) << "the tip swings out";
    // Reference reads the bones as they are posed now, so it holds in the middle of a clip just as
    // it does for bends set by hand.
    for (size_t i = 0; i < skinned.size(); ++i) ASSERT_NEAR(glm::distance(skinned[i], Reference(*r, i)), 0.f, 1e-4f) << i;
}

TEST_F(Skinning, WeightsAreNormalisedAndUnusableOnesDropped) {
    struct Case {
        BoneWeights in;
        float expected[4];
        // The joint expected in the first slot. It differs from the input when nothing is usable:
        // joint 1 with a NaN weight becomes joint 0 with full weight.
        uint16_t firstIndex;
    } cases[] = {
        {{{0, 1, 0, 0}, {2, 2, 0, 0}}, {0.5f, 0.5f, 0, 0}, 0},
        {{{1, 2, 3, 0}, {1, 1, 1, 1}}, {0.25f, 0.25f, 0.25f, 0.25f}, 1},
        {{{0, 9, 1, 0}, {1, 5, 1, 0}}, {0.5f, 0, 0.5f, 0}, 0},            // joint 9 is not in the skin
        {{{1, 0, 0, 0}, {NAN, -1, 0, 0}}, {1, 0, 0, 0}, 0},               // nothing usable: joint 0
        {{{2, 3, 0, 0}, {0.2f, 0.2f, 0, 0}}, {0.5f, 0.5f, 0, 0}, 2},
    };
    // In the third row, weights 1, 5 and 1 lose the 5 because its joint does not exist; the
    // remaining total is 2, giving 0.5, 0 and 0.5. The dropped slot stays in place with weight
    // zero, and the later ones do not move up.
    for (const Case& c : cases) {
        Mesh m;
        m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        m.indices = {0, 1, 2};
        // Four bind poses make joints 0 to 3 valid, which is what puts joint 9 out of range.
        m.bindposes.assign(4, Matrix4(1.f));
        // All three vertices get the same weights, so looking at the first is enough.
        m.boneWeights.assign(3, c.in);
        // The weights are cleaned up here, so bind poses and weights have to be set beforehand.
        m.Apply();
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(m.boneWeights[0].weight[k], c.expected[k], 1e-6f) << k;
        EXPECT_EQ(m.boneWeights[0].index[0], c.firstIndex);
    }
}

// A skinned renderer authored in a scene names its mesh and its bones by object id; the bones bend
// it like the model's own joints do.
TEST_F(Skinning, ASceneAuthoredSkinBendsByItsBones) {
    // A second scene beside the fixture's own, filled from the file alone.
    Scene& s = Engine::Current().scenes().CreateScene("Skinned");
    ContentLoader::LoadScene(s, "scenes/Skinned.json");
    GameObject* skin = s.Find("Skin");
    ASSERT_NE(skin, nullptr);
    auto* r = skin->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->mesh && r->mesh->skinned());
    ASSERT_EQ(r->bones.size(), 4u);
    const char* names[4] = {"Hip", "Waist", "Chest", "Head"};
    // The bones are listed in the order of the mesh's joints: entry 2, the chest, takes the
    // vertices weighted to joint 2.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(r->bones[size_t(j)]->gameObject().name, names[j]);
    EXPECT_EQ(r->sharedMaterials().size(), 2u);
    r->bones[2]->SetLocalRotation(Quat::AngleAxis(-50.f, {1, 0, 0}));
    std::vector<Vector3> skinned;
    r->SkinVertices(skinned);
    // The reference uses the same bind heights as before, so the mesh named by the scene must be
    // bound at those four heights.
    for (size_t i = 0; i < skinned.size(); ++i) ASSERT_NEAR(glm::distance(skinned[i], Reference(*r, i)), 0.f, 1e-4f) << i;
    const size_t tip = Tip(*r->mesh);
    // The point given is where the tip stands while the bones are unbent.
    EXPECT_GT(glm::distance(skinned[tip], Vector3(4, 2.48f, 1)), 0.5f) << "the chest bends the tip away";
}

// Each case spoils the fixture one way; loading must refuse it with a ContentError that names the
// fault, never crash or load a model that would read past its joint palette.
TEST_F(Skinning, BadSkinsAreContentErrorsThatNameTheFault) {
    std::ifstream in(testkit::FixturePath("render/models/Bender.gltf"));
    std::stringstream text;
    text << in.rdbuf();
    const auto original = nlohmann::json::parse(text.str());
    using Doc = nlohmann::json;
    // Follows an attribute of the first primitive to its accessor and returns a reference, so that
    // an assignment changes the document itself. The attribute must exist, as its value is read as
    // an integer.
    auto attr = [](Doc& d, const char* name) -> Doc& { return d["accessors"][d["meshes"][0]["primitives"][0]["attributes"][name].get<int>()]; };
    struct Case {
        const char* fault;
        // A std::function, because some of the lambdas capture attr and so cannot be plain
        // function pointers.
        std::function<void(Doc&)> spoil;
        // Compared in full, so rewording a loader message means changing it here too.
        const char* message;
    } cases[] = {
        {"joint index past the skin's joints",
         [](Doc& d) {
             // With two joints left, the valid indices are 0 and 1, and a vertex naming joint 2 is
             // out of range. The matrices go as well, since four of them for two joints would be a
             // second mismatch.
             d["skins"][0]["joints"] = {2, 3};
             d["skins"][0].erase("inverseBindMatrices");
         },
         "skin \"Chain\" on mesh \"Body\": vertex 51 names joint 2, the skin has 2"},
        {"weights for fewer vertices than positions",
         [&](Doc& d) { attr(d, "WEIGHTS_0")["count"] = 100; },
         "mesh \"Body\": WEIGHTS_0 has 100 entries for 426 vertices"},
        {"joints for fewer vertices than positions",
         [&](Doc& d) { attr(d, "JOINTS_0")["count"] = 17; },
         "mesh \"Body\": JOINTS_0 has 17 entries for 426 vertices"},
        {"weights without joints",
         [](Doc& d) { d["meshes"][0]["primitives"][1]["attributes"].erase("JOINTS_0"); },
         "mesh \"Body\": WEIGHTS_0 without JOINTS_0"},
        {"joints stored as normalised integers",
         [&](Doc& d) { attr(d, "JOINTS_0")["normalized"] = true; },
         "mesh \"Body\": JOINTS_0 is normalised; joint indices are plain integers"},
        {"inverse bind matrices for only some joints",
         [](Doc& d) { d["accessors"][d["skins"][0]["inverseBindMatrices"].get<int>()]["count"] = 3; },
         "skin \"Chain\" on mesh \"Body\": 3 inverse bind matrices for 4 joints"},
        {"inverse bind matrices that are not there",
         [](Doc& d) { d["skins"][0]["inverseBindMatrices"] = 999; },
         "skin \"Chain\" on mesh \"Body\": unreadable inverse bind matrices (accessor 999)"},
        {"a joint that is no node",
         [](Doc& d) { d["skins"][0]["joints"][1] = 42; },
         "skin \"Chain\": joint 42 is no node of the scene"},
        {"a node naming a skin that does not exist",
         [](Doc& d) { d["nodes"][1]["skin"] = 3; },
         "node \"Body\": no skin 3"},
        {"a skin on a mesh without weights",
         [](Doc& d) {
             // Both attributes go from every primitive, because weights without joints are a
             // different fault with a message of their own.
             for (auto& prim : d["meshes"][0]["primitives"]) {
                 prim["attributes"].erase("JOINTS_0");
                 prim["attributes"].erase("WEIGHTS_0");
             }
         },
         "skin \"Chain\" on mesh \"Body\": the mesh has no JOINTS_0 and WEIGHTS_0"},
    };
    testkit::TempDir dir;
    for (const Case& c : cases) {
        // Works on a copy, so one case's damage does not carry over into the next.
        Doc doc = original;
        c.spoil(doc);
        // The temporary stream closes at the end of this statement, so the text is fully written
        // before the load. Every case overwrites the same file, so each load has to read it
        // afresh.
        std::ofstream(dir.File("Spoilt.gltf")) << doc.dump();
        try {
            Model::Load(dir.File("Spoilt.gltf"));
            ADD_FAILURE() << c.fault << ": loaded";
        } catch (const ContentError& e) {
            // Just ContentError is caught; another exception type would escape and fail the test.
            EXPECT_EQ(std::string(e.what()), c.message) << c.fault;
        }
    }
    // The untouched file loads: the faults above are the cases' own.
    std::ofstream(dir.File("Spoilt.gltf")) << original.dump();
    // Also shows that writing the parsed JSON back out does not itself break the model.
    EXPECT_TRUE(Model::Load(dir.File("Spoilt.gltf"))->meshes[0]->skinned());
}

// Without an inverse bind matrix accessor every bind pose is the identity, as glTF defines it.
TEST_F(Skinning, ASkinWithoutInverseBindMatricesBindsAtTheIdentity) {
    std::ifstream in(testkit::FixturePath("render/models/Bender.gltf"));
    std::stringstream text;
    text << in.rdbuf();
    auto doc = nlohmann::json::parse(text.str());
    // Removes the reference to the matrices from the skin and leaves the rest of the file as it
    // was.
    doc["skins"][0].erase("inverseBindMatrices");
    testkit::TempDir dir;
    std::ofstream(dir.File("Identity.gltf")) << doc.dump();
    auto model = Model::Load(dir.File("Identity.gltf"));
    // Compared exactly, as an identity matrix involves no rounding.
    for (const Matrix4& b : model->meshes[0]->bindposes) EXPECT_EQ(b, Matrix4(1.f));
}

// A mesh without a skin is drawn as it always was: the model makes plain mesh renderers, and a
// skinned renderer handed a rigid mesh carries it by its own transform alone.
TEST_F(Skinning, ARigidMeshIsUnchanged) {
    GameObject* robot = Assets::Load<Model>("models/Robot.gltf")->Instantiate(scene());
    EXPECT_EQ(robot->GetComponentInChildren<SkinnedMeshRenderer>(), nullptr);
    EXPECT_NE(robot->GetComponentInChildren<MeshRenderer>(), nullptr);

    struct Case {
        // The cases are untouched, moved and turned on three axes, and scaled unevenly.
        Vector3 position, euler, scale;
    } cases[] = {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}, {{4, -1, 2}, {10, 70, -30}, {1, 1, 1}}, {{-3, 2, 0}, {0, 0, 45}, {2, 0.5f, 1}}};
    auto cube = Primitives::Box();
    for (const Case& c : cases) {
        GameObject* g = Make("Rigid", c.position);
        g->transform().SetEulerAngles(c.euler);
        g->transform().SetLocalScale(c.scale);
        auto* skinned = g->AddComponent<SkinnedMeshRenderer>();
        skinned->mesh = cube;
        // Placed well away from the object, so any pull from this bone would show in the
        // positions.
        skinned->bones.emplace_back(&Make("Stray bone", {9, 9, 9})->transform());  // ignored: the mesh has no skin
        std::vector<Vector3> positions, normals;
        skinned->SkinVertices(positions, &normals);
        ASSERT_EQ(positions.size(), cube->vertices.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            ASSERT_NEAR(glm::distance(positions[i], g->transform().TransformPoint(cube->vertices[i])), 0.f, 1e-5f);
            // Uneven scaling changes the length of a transformed normal, so this holds only if
            // normals are brought back to unit length.
            ASSERT_NEAR(glm::length(normals[i]), 1.f, 1e-5f);
        }
        // With no joints to follow, the bounds must equal the mesh's own box carried by the
        // object's transform.
        Bounds b, rigid = cube->bounds().Transformed(g->transform().localToWorldMatrix());
        ASSERT_TRUE(skinned->WorldBounds(b));
        EXPECT_NEAR(glm::distance(b.center, rigid.center), 0.f, 1e-5f);
        EXPECT_NEAR(glm::distance(b.extents, rigid.extents), 0.f, 1e-5f);
    }
}

// Culling and the headless runs use the posed bounds: every skinned vertex lies inside them, they
// stay close to the posed mesh, and they follow joints that move away from the renderer's object.
TEST_F(Skinning, PosedBoundsHoldEverySkinnedVertex) {
    EXPECT_FALSE(Engine::Current().windowed()) << "all CPU work: no GL context here";
    struct Case {
        const char* pose;
        std::function<void(SkinnedMeshRenderer&)> bend;
    } cases[] = {
        {"bind pose", [](SkinnedMeshRenderer&) {}},
        {"bent in the middle", [](SkinnedMeshRenderer& r) { r.bones[1]->SetLocalRotation(Quat::AngleAxis(90.f, {0, 0, 1})); }},
        {"curled over",
         [](SkinnedMeshRenderer& r) {
             // The rotations are local, so each of the three joints turns by 60 degrees relative
             // to its own parent.
             for (int j = 1; j < 4; ++j) r.bones[size_t(j)]->SetLocalRotation(Quat::AngleAxis(60.f, {1, 0, 0}));
         }},
        {"base joint carried 6 m away", [](SkinnedMeshRenderer& r) { r.bones[0]->SetLocalPosition({6, 0, -2}); }},
        {"top joint stretched", [](SkinnedMeshRenderer& r) { r.bones[3]->SetLocalScale({1, 3, 1}); }},
    };
    std::vector<Vector3> skinned;
    for (const Case& c : cases) {
        SkinnedMeshRenderer* r = Spawn({2, 0, 5}, 35.f);
        c.bend(*r);
        r->SkinVertices(skinned);
        Bounds tight;
        // Starts at a real vertex; a box grown from the origin would stretch back to it and be too
        // large for a model standing elsewhere.
        tight.center = skinned[0];
        for (const Vector3& v : skinned) tight.Encapsulate(v);
        Bounds b;
        ASSERT_TRUE(r->WorldBounds(b)) << c.pose;
        for (size_t i = 0; i < skinned.size(); ++i) {
            // Per axis, the distance by which the vertex sticks out, negative when inside. For
            // bounds from 0 to 2, a vertex at 2.5 gives max(-2.5, 0.5) = 0.5, and one at 0.5 gives
            // -0.5.
            Vector3 outside = glm::max(b.min() - skinned[i], skinned[i] - b.max());
            ASSERT_LE(std::max({outside.x, outside.y, outside.z}), 1e-4f) << c.pose << ": vertex " << i;
        }
        // Not a loose guess: within 0.6 m of the tight box on every side.
        for (int a = 0; a < 3; ++a) EXPECT_LT(b.extents[a] - tight.extents[a], 0.6f) << c.pose << ", axis " << a;
        // Similar sizes alone would not show that the box is in the right place, so the centres
        // are compared too.
        EXPECT_LT(glm::distance(b.center, tight.center), 0.6f) << c.pose;
        Destroy(&r->transform().root()->gameObject());
        Step(1);
    }
}

// An animated herd in a headless run: the Animator poses the joints each frame and the posed
// bounds go with the swinging tips, frame after frame.
TEST_F(Skinning, HeadlessFramesKeepTheBoundsOnTheAnimatedPose) {
    RegisterAnimationTypes();
    auto controller = AnimatorController::FromJson(R"({"clips": {"Sway": {"path": "models/Bender.gltf#Sway", "loop": true}},
        "layers": [{"name": "Base Layer", "states": [{"name": "Sway", "clip": "Sway"}]}]})");
    std::vector<SkinnedMeshRenderer*> herd;
    for (int i = 0; i < 4; ++i) {
        SkinnedMeshRenderer* r = Spawn({float(i) * 3.f, 0, 0}, float(i) * 40.f);
        auto* a = r->transform().root()->gameObject().AddComponent<Animator>();
        a->controller = controller;
        // Speeds of 0.5, 0.8, 1.1 and 1.4 put the four animators at different points of the clip,
        // though they share one controller.
        a->speed = 0.5f + 0.3f * float(i);
        herd.push_back(r);
    }
    std::vector<Vector3> skinned;
    float swing = 0.f;
    // Ninety frames are 1.5 seconds, so even the slowest animator plays 0.75 seconds of the clip
    // and passes its first peak at 0.5.
    for (int frame = 0; frame < 90; ++frame) {
        Step();
        for (SkinnedMeshRenderer* r : herd) {
            Bounds b;
            // Bounds and vertices are both read after the same step, so they describe the same
            // pose.
            ASSERT_TRUE(r->WorldBounds(b));
            r->SkinVertices(skinned);
            const Vector3 tip = skinned[Tip(*r->mesh)];
            // The upright tip lies straight above the object, so its yaw does not matter here.
            swing = std::max(swing, glm::distance(tip, r->transform().position() + Vector3(0, 2.48f, 0)));
            for (const Vector3& v : skinned) {
                Vector3 outside = glm::max(b.min() - v, v - b.max());
                ASSERT_LE(std::max({outside.x, outside.y, outside.z}), 1e-4f) << "frame " << frame;
            }
        }
    }
    // A clip that never played would satisfy the bounds checks above, so the herd has to be seen
    // moving.
    EXPECT_GT(swing, 0.5f) << "the sway did bend the herd";
}

}  // namespace
