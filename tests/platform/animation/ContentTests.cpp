// Controllers, rigs and animators as content: what the files say, and the error lines of bad ones.
#include <gtest/gtest.h>

#include "AnimTestKit.h"
#include "Recorder.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/ScriptHooks.h"

using namespace animtest;

namespace {

TEST(AnimationContent, AControllerFileReadsParametersClipsEventsStatesAndTransitions) {
    // Registered before loading because the controller names this behaviour by type.
    RegisterRecorder();
    AnimEngine e;
    auto c = Assets::Load<AnimatorController>("controllers/Robot.json");
    // The size checks that use ASSERT stop the test before the indexing below could run past the
    // end.
    ASSERT_EQ(c->parameters.size(), 5u);
    EXPECT_EQ(c->parameters[0].type, AnimatorParameterType::Float);
    EXPECT_FLOAT_EQ(c->parameters[0].defaultFloat, 0.25f);
    EXPECT_EQ(c->parameters[2].defaultInt, 2);
    EXPECT_EQ(c->parameters[3].type, AnimatorParameterType::Trigger);

    // FindClip gives an index into clips; the states refer to their clips by the same kind of
    // index.
    const ClipSlot& walk = c->clips[c->FindClip("Walk")];
    EXPECT_TRUE(walk.loop);
    ASSERT_EQ(walk.events.size(), 2u);
    EXPECT_EQ(walk.events[0].function, "LeftFoot") << "events in time order";
    // std::get throws if the argument holds another type, so these lines pin the type as well as
    // the value: 1 is read as an int, 0.5 as a float and "done" as a string.
    EXPECT_EQ(std::get<int>(walk.events[0].argument), 1);
    const ClipSlot& melee = c->clips[c->FindClip("Melee1")];
    EXPECT_FALSE(melee.loop);
    EXPECT_FLOAT_EQ(std::get<float>(melee.events[0].argument), 0.5f);
    EXPECT_EQ(std::get<std::string>(melee.events[1].argument), "done");
    // A slot may be named without a clip. The scene test below sees this same slot filled by the
    // animator's override.
    EXPECT_EQ(c->clips[c->FindClip("Special1")].clip, nullptr);

    ASSERT_EQ(c->layers.size(), 2u);
    const AnimatorLayer& base = c->layers[0];
    // The default state and the transition destinations are indices into the layer's own states,
    // not names.
    EXPECT_EQ(base.states[base.defaultState].name, "Grounded");
    EXPECT_TRUE(base.ikPass) << "on by default for the base layer";
    const AnimatorState& grounded = base.states[0];
    ASSERT_EQ(grounded.blend.size(), 2u);
    EXPECT_EQ(c->clips[grounded.blend[0].clip].name, "Idle") << "motions in threshold order";
    const AnimatorState& m1 = base.states[c->FindState(0, "Melee1")];
    // The path is the layer's name, a dot and the state's name.
    EXPECT_EQ(m1.path, "Base Layer.Melee1");
    EXPECT_FLOAT_EQ(m1.speed, 1.5f);
    ASSERT_EQ(m1.transitions.size(), 2u);
    EXPECT_TRUE(m1.transitions[0].hasExitTime);
    EXPECT_FLOAT_EQ(m1.transitions[0].exitTime, 0.9f);
    EXPECT_FLOAT_EQ(m1.transitions[0].duration, 0.2f);
    EXPECT_EQ(m1.transitions[1].conditions[0].mode, AnimatorConditionMode::Greater);
    ASSERT_EQ(base.anyStateTransitions.size(), 1u);
    EXPECT_EQ(base.states[base.anyStateTransitions[0].destination].name, "Dead");
    EXPECT_FLOAT_EQ(c->layers[1].weight, 0.5f);
    EXPECT_TRUE(c->layers[1].ikPass);
}

TEST(AnimationContent, BadControllersNameTheMemberAtFault) {
    RegisterRecorder();
    // The engine is needed although the JSON comes from the test: clip paths are loaded while the
    // controller is read, as the case with "#Run" shows.
    AnimEngine e;
    // One bool and one float parameter, so a case can pair a condition mode with the wrong type:
    // Greater with "b", Equals with "f".
    const std::string two = R"("parameters": [{"name": "b", "type": "bool"}, {"name": "f", "type": "float"}])";
    // Wraps state A in an otherwise valid controller, with a plain state B beside it as a valid
    // transition target. The fault in each such case is then the one written in A.
    auto layer = [&](const std::string& stateA) {
        return "{" + two + R"(, "layers": [{"name": "Base Layer", "states": [)" + stateA + R"(, {"name": "B"}]}]})";
    };
    // The messages carry no controller file name, since FromJson sees only text; they lead from
    // the layer down to the member, with transitions, conditions and behaviours counted from 0. An
    // error in a clip keeps its own path and gets the clip's name in front.
    struct Case {
        std::string json, message;
    } cases[] = {
        {"not json", "not valid JSON"},
        {R"({"layer": []})", "unknown member \"layer\""},
        {R"({"layers": []})", "\"layers\": needs at least the base layer"},
        {R"({"parameters": [{"name": "x", "type": "double"}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
         "parameter \"x\": \"type\": expected float, int, bool or trigger"},
        {layer(R"({"name": "A", "transitions": [{"to": "C", "conditions": [{"parameter": "b"}]}]})"),
         "layer \"Base Layer\", state \"A\", transition 0: no state \"C\" in the layer"},
        {layer(R"({"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "x"}]}]})"),
         "layer \"Base Layer\", state \"A\", transition 0, condition 0: no parameter \"x\""},
        {layer(R"({"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "b", "mode": "Greater"}]}]})"),
         "layer \"Base Layer\", state \"A\", transition 0, condition 0: mode Greater does not apply to parameter \"b\""},
        {layer(R"({"name": "A", "transitions": [{"to": "B", "conditions": [{"parameter": "f", "mode": "Equals"}]}]})"),
         "layer \"Base Layer\", state \"A\", transition 0, condition 0: mode Equals does not apply to parameter \"f\""},
        {layer(R"({"name": "A", "transitions": [{"to": "B"}]})"),
         "layer \"Base Layer\", state \"A\", transition 0: needs a condition or an exit time"},
        {layer(R"({"name": "A", "transitions": [{"to": "B", "hasExitTime": true, "duration": -1}]})"),
         "layer \"Base Layer\", state \"A\", transition 0: \"duration\": expected seconds >= 0"},
        {layer(R"({"name": "A", "clip": "Run"})"), "layer \"Base Layer\", state \"A\": no clip named \"Run\""},
        {layer(R"({"name": "A", "speed": -2})"), "layer \"Base Layer\", state \"A\": \"speed\": expected >= 0"},
        {layer(R"({"name": "A", "blendTree": {"parameter": "b", "motions": []}})"),
         "layer \"Base Layer\", state \"A\", blend tree: no float parameter \"b\""},
        {layer(R"({"name": "A", "behaviours": [{"type": "Nope"}]})"),
         "layer \"Base Layer\", state \"A\", behaviour 0: no behaviour type \"Nope\""},
        {layer(R"({"name": "A", "behaviours": [{"type": "Recorder", "tagg": "x"}]})"),
         "layer \"Base Layer\", state \"A\", behaviour 0: Recorder: no field \"tagg\""},
        {layer(R"({"name": "A", "loop": true})"), "layer \"Base Layer\", state \"A\": unknown member \"loop\""},
        {R"({"clips": {"W": {"path": "models/Rig.gltf#Run"}}, "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
         "clip \"W\": animation/models/Rig.gltf#Run: no animation named \"Run\""},
        {R"({"layers": [{"name": "L", "defaultState": "Z", "states": [{"name": "A"}]}]})",
         "layer \"L\": \"defaultState\": no state \"Z\""},
    };
    // Only a ContentError is caught, so an exception of another type fails the test as well.
    for (const auto& c : cases) {
        try {
            AnimatorController::FromJson(c.json);
            ADD_FAILURE() << "loaded: " << c.json;
        } catch (const ContentError& err) {
            // The full text is compared, so rewording a message or changing which fault is
            // reported first means changing the table.
            EXPECT_EQ(std::string(err.what()), c.message);
        }
    }
}

TEST(AnimationContent, TheLoadersNameTheFileOfABadControllerOrRig) {
    AnimEngine e;
    try {
        Assets::Load<AnimatorController>("controllers/Broken.json");
        ADD_FAILURE() << "the broken controller loaded";
    } catch (const ContentError& err) {
        // The loader puts the file's path in front of the same kind of message that FromJson
        // gives.
        EXPECT_EQ(std::string(err.what()),
                  "animation/controllers/Broken.json: layer \"Base Layer\", state \"Idle\", transition 0: no state "
                  "\"Wlak\" in the layer");
    }
    auto rig = Assets::Load<Avatar>("rigs/Arm.json");
    EXPECT_EQ(rig->root, "Hips");
    EXPECT_EQ(rig->BoneName(HumanBodyBones::LeftLowerArm), "LowerArm.L");
    // A bone the rig does not map gives an empty name, not an error; a bone name that does not
    // exist at all, as below, is refused.
    EXPECT_EQ(rig->BoneName(HumanBodyBones::RightHand), "");
    try {
        Avatar::FromJson(R"({"bones": {"LeftElbow": "x"}})");
        ADD_FAILURE() << "an unknown bone loaded";
    } catch (const ContentError& err) {
        EXPECT_EQ(std::string(err.what()), "\"bones\": no humanoid bone \"LeftElbow\"");
    }
}

// Covers the path from files alone: the scene creates the object, its Animator finds controller,
// rig and overrides, and nothing is assigned in code before the first frame.
TEST(AnimationContent, AnAnimatorAuthoredInASceneRunsWithItsFields) {
    RegisterRecorder();
    AnimEngine e;
    ContentLoader::LoadScene(e.scene(), "scenes/Walker.json");
    GameObject* walker = e.scene().Find("Walker");
    ASSERT_NE(walker, nullptr);
    auto* a = walker->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // The controller is compared by the path it was loaded from, which shows that the scene's
    // reference went through the asset cache.
    EXPECT_EQ(Assets::PathOf(a->controller.get()), "controllers/Robot.json");
    EXPECT_EQ(a->GetBoneTransform(HumanBodyBones::LeftHand), e.scene().Find("Hand.L") ? &e.scene().Find("Hand.L")->transform() : nullptr);
    // This slot is empty in the controller, so the clip can only come from the override.
    EXPECT_EQ(a->GetClip("Special1")->name, "Turn");
    // Idle is overridden by the walk, so the whole blend walks: 2 units a second, at speed 2,
    // along the object's facing (+X).
    e.Step(30);
    // 30 frames are half a second, so 2 units a second at speed 2 give 0.5 * 2 * 2 = 2 units. The
    // clip itself travels along Z; movement along X with Z still at 0 shows that the root motion
    // is turned by the object's facing.
    Vector3 p = walker->transform().position();
    EXPECT_NEAR(p.x, 2.f, 5e-3f);
    EXPECT_NEAR(p.z, 0.f, 1e-4f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));
    a->SetBool("Melee", true);
    e.Step(1);
    // IsName takes the full path here and the bare state name above.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Melee1"));
    // The last journal entry carries the state's path, the layer's index and the tag the behaviour
    // was given in the controller file.
    EXPECT_EQ(Journal().back(), "enter Base Layer.Melee1 layer 0 tag melee");
}

TEST(AnimationContent, ScriptedRunsSeeTheBaseLayerStateOfAnAnimatedObject) {
    AnimEngine e;
    Rig rig = MakeRig(e.scene(), Controller(R"({"layers": [{"name": "Base Layer", "states": [{"name": "Idle"}]}]})"));
    // The state has no clip, yet half a second gives a normalized time of 0.5, so such a state
    // counts as one second long.
    e.Step(30);
    nlohmann::ordered_json out;
    ScriptHooks::Describe(*rig.character, out);
    ASSERT_TRUE(out.contains("animator"));
    EXPECT_EQ(out["animator"]["state"], "Base Layer.Idle");
    EXPECT_NEAR(out["animator"]["normalizedTime"].get<float>(), 0.5f, 1e-4f);
    // A separate object, so that an "animator" member written by the first call cannot be mistaken
    // for one from the second.
    nlohmann::ordered_json plain;
    ScriptHooks::Describe(rig.hips->gameObject(), plain);
    EXPECT_FALSE(plain.contains("animator"));
}

}  // namespace
