// Layers over the base layer: masks that choose the nodes a layer drives, additive layers that add
// a clip's change from its first frame, weights set at run time, and the binding of clips to a rig
// that every animator on the same rig shares.
#include <gtest/gtest.h>

#include <initializer_list>

#include "AnimTestKit.h"

using namespace animtest;

namespace {

struct Key {
    const char* node;
    float degrees;  // about Y
};

// A clip holding each node's rotation about Y; `start` (optional) is the pose of its first frame,
// reached from there in 0.1 s and then held until 1 s.
std::shared_ptr<AnimationClip> Pose(const std::string& path, std::initializer_list<Key> keys,
                                    std::initializer_list<Key> start = {}) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = path;
    for (const Key& k : keys) {
        float first = k.degrees;
        for (const Key& s : start)
            if (std::string(s.node) == k.node) first = s.degrees;
        AnimationClip::Channel ch;
        ch.node = k.node;
        ch.path = AnimationClip::Path::Rotation;
        ch.times = {0.f, 0.1f, 1.f};
        for (float d : {first, k.degrees, k.degrees}) {
            Quaternion q = Quat::AngleAxis(d, {0, 1, 0});
            ch.values.insert(ch.values.end(), {q.x, q.y, q.z, q.w});
        }
        clip->channels.push_back(ch);
    }
    clip->ComputeLength();
    Assets::Put<AnimationClip>(path, clip);
    return clip;
}

// The legs of the test rig stand in for the spine and lower arm: the base layer "runs" by turning
// Spine, UpperArm.L and LowerArm.L; an upper layer aims with its own pose of the same nodes.
std::string TwoLayers(const std::string& upperLayerExtra) {
    return R"({"clips": {"Run": {"path": "clips/Run", "loop": true}, "Aim": {"path": "clips/Aim", "loop": true}},
        "layers": [{"name": "Base Layer", "states": [{"name": "Run", "clip": "Run"}]},
                   {"name": "Upper", "states": [{"name": "Aim", "clip": "Aim"}])" +
           upperLayerExtra + "}]}";
}

TEST(AnimationLayers, AMaskKeepsTheLayerToTheNodesItNames) {
    struct Case {
        const char* extra;
        float weight;
        float spine, upper, lower;  // degrees expected
    } cases[] = {
        {"", 1.f, 50, 60, 70},  // no mask: every node the aim animates
        {R"(, "mask": {"trees": ["UpperArm.L"]})", 1.f, 10, 60, 70},
        {R"(, "mask": {"trees": ["UpperArm.L"]})", 0.5f, 10, 40, 50},
        {R"(, "mask": {"nodes": ["UpperArm.L"]})", 1.f, 10, 60, 30},
        {R"(, "mask": {"nodes": ["Spine", "LowerArm.L"]})", 1.f, 50, 20, 70},
        {R"(, "mask": {"nodes": ["Spine"], "trees": ["LowerArm.L"]})", 1.f, 50, 20, 70},
        {R"(, "mask": {"trees": ["Hips"]})", 1.f, 50, 60, 70},
        {R"(, "mask": {})", 1.f, 10, 20, 30},  // an empty mask drives nothing
    };
    for (const Case& c : cases) {
        AnimEngine e;
        Pose("clips/Run", {{"Spine", 10}, {"UpperArm.L", 20}, {"LowerArm.L", 30}});
        Pose("clips/Aim", {{"Spine", 50}, {"UpperArm.L", 60}, {"LowerArm.L", 70}});
        Rig rig = MakeRig(e.scene(), Controller(TwoLayers(c.extra)));
        rig.animator->SetLayerWeight(rig.animator->GetLayerIndex("Upper"), c.weight);
        e.Step(1);
        EXPECT_NEAR(YawDegrees(rig.spine->localRotation()), c.spine, 0.05f) << c.extra << " weight " << c.weight;
        EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), c.upper, 0.05f) << c.extra << " weight " << c.weight;
        EXPECT_NEAR(YawDegrees(rig.lowerArm->localRotation()), c.lower, 0.05f) << c.extra << " weight " << c.weight;
    }
}

TEST(AnimationLayers, AnUpperBodyLayerAimsWhileTheBaseLayerKeepsRunning) {
    AnimEngine e;
    // The run swings the spine from -20 to 20 degrees and back; the aim holds the arm at 80.
    auto run = std::make_shared<AnimationClip>();
    AnimationClip::Channel swing;
    swing.node = "Spine";
    swing.path = AnimationClip::Path::Rotation;
    swing.times = {0.f, 0.5f, 1.f};
    for (float d : {-20.f, 20.f, -20.f}) {
        Quaternion q = Quat::AngleAxis(d, {0, 1, 0});
        swing.values.insert(swing.values.end(), {q.x, q.y, q.z, q.w});
    }
    run->channels.push_back(swing);
    AnimationClip::Channel arm = swing;
    arm.node = "UpperArm.L";
    run->channels.push_back(arm);
    run->ComputeLength();
    Assets::Put<AnimationClip>("clips/Run", run);
    Pose("clips/Aim", {{"Spine", 0}, {"UpperArm.L", 80}});
    Rig rig = MakeRig(e.scene(), Controller(TwoLayers(R"(, "weight": 0, "mask": {"trees": ["UpperArm.L"]})")));
    Animator& a = *rig.animator;
    e.RunFor(0.25f);
    EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), YawDegrees(rig.spine->localRotation()), 0.05f)
        << "weight 0: the arm runs with the base layer";
    a.SetLayerWeight(1, 1.f);
    for (int f = 0; f < 30; ++f) {
        e.Step(1);
        ASSERT_NEAR(YawDegrees(rig.upperArm->localRotation()), 80.f, 0.05f) << "frame " << f;
    }
    // The spine still swings: it is outside the mask.
    float before = YawDegrees(rig.spine->localRotation());
    e.RunFor(0.25f);
    EXPECT_GT(std::fabs(YawDegrees(rig.spine->localRotation()) - before), 10.f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1.f);
    EXPECT_EQ(a.GetLayerIndex("Nope"), -1);
}

TEST(AnimationLayers, AnAdditiveLayerAddsItsChangeFromTheFirstFrameByItsWeight) {
    struct Case {
        float weight;
        float upper, lower;  // degrees expected
    } cases[] = {{1.f, 50, 30}, {0.5f, 40, 30}, {0.f, 30, 30}};
    for (const Case& c : cases) {
        AnimEngine e;
        Pose("clips/Run", {{"Spine", 10}, {"UpperArm.L", 30}, {"LowerArm.L", 30}});
        // From 10 to 30 degrees: a change of 20. The lower arm stays at its first frame: no change.
        Pose("clips/Lean", {{"UpperArm.L", 30}, {"LowerArm.L", -45}}, {{"UpperArm.L", 10}});
        Rig rig = MakeRig(e.scene(), Controller(R"({"clips": {"Run": {"path": "clips/Run", "loop": true},
                                                             "Lean": {"path": "clips/Lean", "loop": true}},
            "layers": [{"name": "Base Layer", "states": [{"name": "Run", "clip": "Run"}]},
                       {"name": "Lean", "blending": "additive", "states": [{"name": "Lean", "clip": "Lean"}]}]})"));
        rig.animator->SetLayerWeight(1, c.weight);
        e.RunFor(0.5f);
        EXPECT_NEAR(YawDegrees(rig.upperArm->localRotation()), c.upper, 0.05f) << "weight " << c.weight;
        EXPECT_NEAR(YawDegrees(rig.lowerArm->localRotation()), c.lower, 0.05f) << "weight " << c.weight;
        EXPECT_NEAR(YawDegrees(rig.spine->localRotation()), 10.f, 0.05f) << "weight " << c.weight;
    }
}

TEST(AnimationLayers, AnAdditiveTranslationMovesTheNodeByItsOffsetOverTheRestPose) {
    AnimEngine e;
    auto bob = std::make_shared<AnimationClip>();
    AnimationClip::Channel ch;
    ch.node = "Spine";
    ch.path = AnimationClip::Path::Translation;
    ch.times = {0.f, 0.1f, 1.f};
    ch.values = {5, 5, 5, 5, 5.25f, 5, 5, 5.25f, 5};  // 0.25 up from wherever it starts
    bob->channels.push_back(ch);
    bob->ComputeLength();
    Assets::Put<AnimationClip>("clips/Bob", bob);
    Pose("clips/Run", {{"UpperArm.L", 30}});
    Rig rig = MakeRig(e.scene(), Controller(R"({"clips": {"Run": {"path": "clips/Run", "loop": true},
                                                         "Bob": {"path": "clips/Bob", "loop": true}},
        "layers": [{"name": "Base Layer", "states": [{"name": "Run", "clip": "Run"}]},
                   {"name": "Bob", "blending": "additive", "weight": 0.5, "states": [{"name": "Bob", "clip": "Bob"}]}]})"));
    e.RunFor(0.5f);
    // The base layer leaves the spine at its rest place (0, 0.2, 0); half the bob lifts it 0.125.
    EXPECT_NEAR(rig.spine->localPosition().x, 0.f, 1e-5f);
    EXPECT_NEAR(rig.spine->localPosition().y, 0.325f, 1e-5f);
    EXPECT_NEAR(rig.spine->localPosition().z, 0.f, 1e-5f);
}

TEST(AnimationLayers, AnimatorsOnRigsOfOneShapeShareOneBinding) {
    AnimEngine e;
    Pose("clips/Run", {{"Spine", 10}, {"UpperArm.L", 20}});
    Pose("clips/Wave", {{"Hand.L", 45}});
    Pose("clips/Aim", {{"UpperArm.L", 60}});
    auto controller = Controller(TwoLayers(R"(, "mask": {"trees": ["UpperArm.L"]})"));
    Rig a = MakeRig(e.scene(), controller, "Enemy1");
    Rig b = MakeRig(e.scene(), controller, "Enemy2");  // the animated object's own name does not matter
    Rig c = MakeRig(e.scene(), controller, "Enemy3");
    e.scene().CreateObject("Gun", c.hand);  // a node more: another shape
    e.Step(1);
    EXPECT_EQ(controller->bindings.size(), 2u);
    for (Rig* r : {&a, &b, &c}) {
        EXPECT_NEAR(YawDegrees(r->spine->localRotation()), 10.f, 0.05f) << r->character->name;
        EXPECT_NEAR(YawDegrees(r->upperArm->localRotation()), 60.f, 0.05f) << r->character->name;
    }
    // An override reaching a node no clip of the controller animated grows the shared binding;
    // the other animator of the same rig keeps its pose and leaves its hand alone.
    b.animator->SetOverride("Run", Assets::Load<AnimationClip>("clips/Wave"));
    e.Step(1);
    EXPECT_NEAR(YawDegrees(b.hand->localRotation()), 45.f, 0.05f);
    EXPECT_NEAR(YawDegrees(a.hand->localRotation()), 0.f, 0.05f);
    EXPECT_NEAR(YawDegrees(a.spine->localRotation()), 10.f, 0.05f);
    // A rig of the first shape made after the growth binds to the grown binding and works.
    Rig d = MakeRig(e.scene(), controller, "Enemy4");
    e.Step(1);
    EXPECT_EQ(controller->bindings.size(), 2u);
    EXPECT_NEAR(YawDegrees(d.spine->localRotation()), 10.f, 0.05f);
    EXPECT_NEAR(YawDegrees(d.hand->localRotation()), 0.f, 0.05f);
    EXPECT_NEAR(YawDegrees(d.upperArm->localRotation()), 60.f, 0.05f);
}

TEST(AnimationLayers, AMaskNamingANodeTheRigLacksWarnsOncePerRig) {
    AnimEngine e;
    testkit::LogCapture log;
    Pose("clips/Run", {{"Spine", 10}});
    Pose("clips/Aim", {{"UpperArm.L", 60}});
    auto controller = Controller(TwoLayers(R"(, "mask": {"trees": ["Chest"]})"));
    Rig a = MakeRig(e.scene(), controller);
    Rig b = MakeRig(e.scene(), controller);
    e.Step(2);
    EXPECT_EQ(controller->bindings.size(), 1u);
    EXPECT_NEAR(YawDegrees(a.spine->localRotation()), 10.f, 0.05f);
    EXPECT_EQ(log.Count("[warning] layer \"Upper\": the mask names \"Chest\", which the rig below \"Character\" lacks"), 1);
    EXPECT_NEAR(YawDegrees(b.upperArm->localRotation()), 0.f, 0.05f) << "nothing in the mask: the arm rests";
}

TEST(AnimationLayers, BadLayerContentNamesTheMemberAtFault) {
    AnimEngine e;
    struct Case {
        std::string json, message;
    } cases[] = {
        {R"({"layers": [{"name": "L", "blending": "additive", "states": [{"name": "A"}]}]})",
         "layer \"L\": the base layer cannot be additive: there is no pose below it to add to"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}]}, {"name": "M", "blending": "multiply", "states": [{"name": "A"}]}]})",
         "layer \"M\": \"blending\": expected override or additive"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}]}, {"name": "M", "mask": ["Spine"], "states": [{"name": "A"}]}]})",
         "layer \"M\", mask: expected an object"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}]}, {"name": "M", "mask": {"bones": []}, "states": [{"name": "A"}]}]})",
         "layer \"M\", mask: unknown member \"bones\""},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}]}, {"name": "M", "mask": {"trees": ["Spine", 3]}, "states": [{"name": "A"}]}]})",
         "layer \"M\", mask: \"trees\" 1: expected a node name"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}]}, {"name": "L", "states": [{"name": "A"}]}]})",
         "layer \"L\": named twice"},
    };
    for (const auto& c : cases) {
        try {
            AnimatorController::FromJson(c.json);
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const ContentError& err) {
            EXPECT_EQ(std::string(err.what()), c.message);
        }
    }
}

}  // namespace
