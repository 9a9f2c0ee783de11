/*
 * Checks the player's Music and Effects volumes, from SetVolume through the stored settings to the
 * channels. They are kept as whole percent, read back by a later engine on the same data directory
 * and multiplied with the volume of each sound of their group. Tests of stored values run two
 * engines in turn on one TempDir, the first ending with its scope before the second starts.
 */
#include <gtest/gtest.h>

#include "AudioTestKit.h"
#include "TestKit.h"
#include "platform/io/Settings.h"

using namespace audiotest;
using engine::AudioGroup;
using engine::Settings;

namespace {

// Audio() and Settings act on the running engine, so the caller has to hold the returned pointer
// for as long as it uses them.
std::unique_ptr<engine::Engine> EngineIn(const std::string& dataDir) {
    engine::EngineConfig cfg;
    cfg.contentDir = testkit::RepoContentDir();
    cfg.dataDir = dataDir;
    auto e = std::make_unique<engine::Engine>(cfg);
    e->scenes().CreateScene("Test");
    return e;
}

}  // namespace

TEST(AudioVolume, PlayerVolumesAreFullByDefaultAndKeptAcrossRuns) {
    testkit::TempDir data;
    {
        auto e = EngineIn(data.path());
        EXPECT_EQ(Audio().Volume(AudioGroup::Music), 1.f);
        EXPECT_EQ(Audio().Volume(AudioGroup::Effects), 1.f);
        Audio().SetVolume(AudioGroup::Music, 0.25f);
        Audio().SetVolume(AudioGroup::Effects, 0.704f);
        EXPECT_EQ(Settings::GetInt("MusicVolume"), 25);
        EXPECT_EQ(Settings::GetInt("EffectsVolume"), 70) << "whole percent";
    }
    auto e = EngineIn(data.path());
    EXPECT_FLOAT_EQ(Audio().Volume(AudioGroup::Music), 0.25f);
    // 0.704 was stored as 70 percent, so the next run gets 0.70.
    EXPECT_FLOAT_EQ(Audio().Volume(AudioGroup::Effects), 0.70f);
}

TEST(AudioVolume, OutOfRangeValuesAreClamped) {
    testkit::TestEngine t;
    Audio().SetVolume(AudioGroup::Music, -2.f);
    EXPECT_EQ(Settings::GetInt("MusicVolume"), 0);
    Audio().SetVolume(AudioGroup::Music, 9.f);
    EXPECT_EQ(Settings::GetInt("MusicVolume"), 100);
    Audio().SetVolume(AudioGroup::Music, std::nanf(""));
    // A NaN is stored as 100, which is also the value set just before it.
    EXPECT_EQ(Settings::GetInt("MusicVolume"), 100);
}

TEST(AudioVolume, AStoredValueOutsideThePercentRangeIsReportedAndClamped) {
    testkit::TempDir data;
    {
        auto e = EngineIn(data.path());
        // Written directly to the settings, because SetVolume would clamp the values first.
        Settings::SetInt("MusicVolume", 250);
        Settings::SetInt("EffectsVolume", -5);
    }
    // Capturing starts between the two engines, so only warnings of the second run are collected.
    testkit::LogCapture log;
    auto e = EngineIn(data.path());
    EXPECT_EQ(Audio().Volume(AudioGroup::Music), 1.f);
    EXPECT_EQ(Audio().Volume(AudioGroup::Effects), 0.f);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[warning] Setting \"MusicVolume\" is 250, outside 0..100: using 100",
                               "[warning] Setting \"EffectsVolume\" is -5, outside 0..100: using 0"}));
}

TEST(AudioVolume, MusicAndEffectsVolumesApplyToTheirOwnSourcesOnly) {
    testkit::TestEngine t;
    auto* music = Source(t.scene(), "Music", Tone("music", 5.0));
    music->group = AudioGroup::Music;
    auto* fx = Source(t.scene(), "FX", Tone("fx", 5.0));
    music->Play();
    fx->PlayOneShot(Tone("shot", 5.0), 0.5f);
    Audio().SetVolume(AudioGroup::Music, 0.3f);
    Audio().SetVolume(AudioGroup::Effects, 0.6f);
    t.Step();
    EXPECT_FLOAT_EQ(Channels().channels()[0].volume, 0.3f);
    // Both channels read 0.3 by different ways: 1 * 0.3 for the music and 0.5 * 0.6 for the
    // one-shot, which follows the group of its source.
    EXPECT_FLOAT_EQ(Channels().channels()[1].volume, 0.3f) << "0.5 one-shot scale of 0.6";
}
