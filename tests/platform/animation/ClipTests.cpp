// Clips read from glTF: channels by node name, linear / spherical / step / cubic sampling, and the
// error lines of bad clip paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "AnimTestKit.h"

using namespace animtest;

namespace {

TEST(AnimationClip, ReadsTheNamedAnimationOfAModel) {
    AnimEngine e;
    auto walk = Assets::Load<AnimationClip>("models/Rig.gltf#Walk");
    EXPECT_EQ(walk->name, "Walk");
    EXPECT_FLOAT_EQ(walk->length, 1.f);
    int ch = walk->FindChannel("Hips", AnimationClip::Path::Translation);
    ASSERT_GE(ch, 0);
    Vector3 quarter = walk->channels[ch].SampleVector(0.25f);
    EXPECT_NEAR(quarter.y, 1.025f, 1e-5f);
    EXPECT_NEAR(quarter.z, 0.5f, 1e-5f);
    // Held at both ends.
    EXPECT_NEAR(walk->channels[ch].SampleVector(-1.f).z, 0.f, 1e-6f);
    EXPECT_NEAR(walk->channels[ch].SampleVector(5.f).z, 2.f, 1e-6f);

    auto first = Assets::Load<AnimationClip>("models/Rig.gltf");
    EXPECT_EQ(first->name, "Walk") << "without #NAME the file's first animation";
    EXPECT_EQ(Assets::Load<AnimationClip>("models/Rig.gltf#Idle")->length, 2.f);
}

TEST(AnimationClip, SamplesRotationsSphericallyAndStepAndCubicKeys) {
    AnimEngine e;
    auto idle = Assets::Load<AnimationClip>("models/Rig.gltf#Idle");
    const auto& roll = idle->channels[idle->FindChannel("Spine", AnimationClip::Path::Rotation)];
    // Halfway between 0 and 20 degrees about Z is 10 degrees, on the unit sphere. The file's turns
    // are glTF's; mirrored in X like the models, a turn about Z runs the other way.
    Quaternion q = roll.SampleRotation(0.5f);
    EXPECT_NEAR(glm::length(q), 1.f, 1e-6f);
    EXPECT_NEAR(Quat::Angle(q, Quat::AngleAxis(-10.f, {0, 0, 1})), 0.f, 0.05f);
    EXPECT_NEAR(Quat::Angle(roll.SampleRotation(1.5f), Quat::AngleAxis(-10.f, {0, 0, 1})), 0.f, 0.05f);

    auto steps = Assets::Load<AnimationClip>("models/Rig.gltf#Steps");
    const auto& step = steps->channels[steps->FindChannel("Spine", AnimationClip::Path::Translation)];
    EXPECT_EQ(step.interpolation, AnimationClip::Interpolation::Step);
    EXPECT_FLOAT_EQ(step.SampleVector(0.49f).y, 0.2f);
    EXPECT_FLOAT_EQ(step.SampleVector(0.5f).y, 0.4f);
    const auto& cubic = steps->channels[steps->FindChannel("Spine", AnimationClip::Path::Scale)];
    EXPECT_EQ(cubic.interpolation, AnimationClip::Interpolation::CubicSpline);
    // Zero tangents from 1 to 3: a smoothstep, 2 at the middle and 1.3125 at a quarter.
    EXPECT_NEAR(cubic.SampleVector(0.5f).x, 2.f, 1e-5f);
    EXPECT_NEAR(cubic.SampleVector(0.25f).x, 1.3125f, 1e-5f);
}

TEST(AnimationClip, BadClipPathsAreContentErrorsNamingTheFile) {
    AnimEngine e;
    struct Case {
        const char* path;
        const char* message;
    } cases[] = {
        {"models/Rig.gltf#Jump", "animation/models/Rig.gltf#Jump: no animation named \"Jump\""},
        {"models/Broken.gltf#Bad", "animation/models/Broken.gltf#Bad: animation \"Bad\", channel 0: key times and values do not match"},
        // Counts and offsets from the file whose products or sums wrap past 2^64 back into the buffer.
        {"models/WrappingAccessor.gltf#Wrap",
         "animation/models/WrappingAccessor.gltf#Wrap: animation \"Wrap\", channel 0: accessor 0 reads past its buffer"},
        {"models/WrappingAccessor.gltf#Offset",
         "animation/models/WrappingAccessor.gltf#Offset: animation \"Offset\", channel 0: accessor 2 reads past its buffer"},
        // Zeros by rule, but not 2^40 of them.
        {"models/WrappingAccessor.gltf#NoData",
         "animation/models/WrappingAccessor.gltf#NoData: animation \"NoData\", channel 0: accessor 3 has no data for its count"},
    };
    for (const auto& c : cases) {
        try {
            Assets::Load<AnimationClip>(c.path);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const ContentError& err) {
            EXPECT_EQ(std::string(err.what()), c.message);
        } catch (const std::exception& err) {
            ADD_FAILURE() << c.path << ": not a content error: " << err.what();
        }
    }
    try {
        Assets::Load<AnimationClip>("models/Missing.gltf#Walk");
        ADD_FAILURE() << "a missing file loaded";
    } catch (const ContentError& err) {
        EXPECT_EQ(std::string(err.what()).rfind("animation/models/Missing.gltf#Walk: ", 0), 0u) << err.what();
    }
}

TEST(AnimationClip, AnAnimatorSamplesEachChannelOnItsOwnKeyTimes) {
    AnimEngine e;
    // Steps animates Spine's translation on keys 0, 0.5, 1 and its scale on keys 0, 1.
    Rig rig = MakeRig(e.scene(), Controller(R"({"clips": {"Steps": "models/Rig.gltf#Steps"},
        "layers": [{"name": "Base Layer", "states": [{"name": "S", "clip": "Steps"}]}]})"));
    e.Step(15);  // 0.25 s
    EXPECT_FLOAT_EQ(rig.spine->localPosition().y, 0.2f);
    EXPECT_NEAR(rig.spine->localScale().x, 1.3125f, 1e-3f);
    e.Step(30);  // 0.75 s
    EXPECT_FLOAT_EQ(rig.spine->localPosition().y, 0.4f);
    EXPECT_NEAR(rig.spine->localScale().x, 2.6875f, 1e-3f);
}

// One file read serves all the clips named from it one after another, and a file written anew in
// between is read again, not served from the last read.
TEST(AnimationClip, ClipsOfOneFileComeFromItsCurrentContents) {
    testkit::TempDir dir;
    const std::string path = dir.File("Rig.gltf");
    std::string text;
    {
        std::ifstream in(testkit::FixturePath("animation/models/Rig.gltf"));
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(path) << text;
    EXPECT_EQ(AnimationClip::LoadGltf(path, "Walk")->name, "Walk");
    EXPECT_FLOAT_EQ(AnimationClip::LoadGltf(path, "Idle")->length, 2.f);
    EXPECT_FLOAT_EQ(AnimationClip::LoadGltf(path, "Walk")->length, 1.f);
    // The same file with its walk renamed: the new name is found, the old one is gone.
    const size_t at = text.find("\"name\": \"Walk\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 14, "\"name\": \"Stride\"");
    std::ofstream(path) << text;
    EXPECT_FLOAT_EQ(AnimationClip::LoadGltf(path, "Stride")->length, 1.f);
    EXPECT_THROW(AnimationClip::LoadGltf(path, "Walk"), ContentError);
    // A file that is gone is an error, not the last one read.
    std::remove(path.c_str());
    EXPECT_THROW(AnimationClip::LoadGltf(path, "Stride"), ContentError);
}

}  // namespace
