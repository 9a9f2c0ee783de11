/*
 * Loads fixture scenes through ContentLoader and checks that the clip paths written in them arrive
 * as loaded clips on AudioSource components. A missing or unreadable clip must fail with an error
 * that leads from the scene file to the object, component and field. Each test starts an engine on
 * the fixture content and registers the audio types before it loads a scene.
 */
#include <gtest/gtest.h>

#include "AudioTestKit.h"
#include "TestKit.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/RegisterAudioTypes.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"

using namespace audiotest;

namespace {

std::string FixtureContent() { return testkit::FixturePath("audio/content"); }

std::string LoadError(testkit::TestEngine& t, const std::string& scene) {
    try {
        engine::ContentLoader::LoadScene(t.scene(), scene);
    } catch (const engine::ContentError& e) {
        return e.what();
    }
    return "loaded";
}

}  // namespace

TEST(AudioContent, ASceneAuthorsSourcesWithClipsByPathAndStartsPlayOnAwakeOnes) {
    testkit::TestEngine t(FixtureContent());
    engine::RegisterAudioTypes();
    engine::ContentLoader::LoadScene(t.scene(), "scenes/Jukebox.json");
    auto* music = t.scene().Find("Music")->GetComponent<engine::AudioSource>();
    auto* effects = t.scene().Find("Effects")->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(music && effects);
    EXPECT_NE(t.scene().Find("Main Camera")->GetComponent<engine::AudioListener>(), nullptr);
    ASSERT_NE(music->clip, nullptr);
    EXPECT_EQ(music->clip->frames(), 12000);
    EXPECT_TRUE(music->loop);
    EXPECT_EQ(music->group, engine::AudioGroup::Music);
    EXPECT_EQ(music->priority, 10);
    EXPECT_TRUE(music->isPlaying()) << "play on awake is on by default";
    EXPECT_FALSE(effects->isPlaying());
    // Loading the scene started Music alone; the fatal check also guards the index 0 below.
    ASSERT_EQ(Audio().plays().size(), 1u);
    EXPECT_EQ(Audio().plays()[0].clip, "sounds/tone.ogg");
    EXPECT_EQ(Audio().plays()[0].source, "Music");
    // The clip has 12000 frames at 16000 Hz, 0.75 s, so after 60 frames of 1/60 s only a looping
    // source can still be playing.
    t.Step(60);
    EXPECT_TRUE(music->isPlaying()) << "a 0.75 s loop after 1 s";
    EXPECT_FLOAT_EQ(Channels().channels()[0].volume, 0.5f);
}

TEST(AudioContent, MissingOrBrokenClipsNameTheSceneObjectAndField) {
    testkit::TestEngine t(FixtureContent());
    engine::RegisterAudioTypes();
    EXPECT_EQ(LoadError(t, "scenes/MissingClip.json"),
              "content/scenes/MissingClip.json: object \"Music\" (id 7), component AudioSource, field \"clip\": "
              "content/sounds/missing.wav: no such file");
    // Only the start is compared, up to the parenthesis where the WAV reader's own reason begins.
    // The clip's message follows the scene's location unchanged.
    const std::string broken = LoadError(t, "scenes/BrokenClip.json");
    EXPECT_EQ(broken.rfind("content/scenes/BrokenClip.json: object \"Music\" (id 8), component AudioSource, field "
                           "\"clip\": content/sounds/broken.wav: not a readable WAV file (",
                           0),
              0u)
        << broken;
}
