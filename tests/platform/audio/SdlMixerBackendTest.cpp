// The audible backend under SDL's dummy audio driver (set for every test by CTest): a real mixer
// with no sound card. Runs without the driver set are skipped rather than opening the speakers.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestKit.h"
#include "TestKit.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/RegisterAudioTypes.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/Assets.h"

using namespace audiotest;

namespace {

// Checks real playback by giving an engine an AudioSystem over SdlMixerBackend, playing sources,
// stepping frames and then asking SDL_mixer itself what its channels are doing. DummyDriver gates
// the tests that need a device to open. The test for a missing device uses DriverOverride instead,
// which must be in place before the audio system is made, because SDL takes the driver name from
// the environment.
bool DummyDriver() {
    const char* d = std::getenv("SDL_AUDIODRIVER");
    return d && std::string(d) == "dummy";
}

// Restores SDL_AUDIODRIVER when it goes out of scope.
class DriverOverride {
public:
    explicit DriverOverride(const char* driver) {
        // The value is copied because the setenv below may invalidate the pointer getenv returned.
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) saved_ = d;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverOverride() {
        // An empty saved_ means there was nothing to put back, so the variable is removed rather
        // than left as an empty string.
        if (saved_.empty()) unsetenv("SDL_AUDIODRIVER");
        else setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    }

private:
    std::string saved_;
};

}  // namespace

TEST(SdlMixerBackend, PlaysStopsAndPausesMixerChannels) {
    if (!DummyDriver()) GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
    testkit::TestEngine t;
    // Capturing starts before the backend is made, so a warning from opening the device would land
    // in the lines checked below.
    testkit::LogCapture log;
    auto& audio = t.engine().SetService(
        std::make_unique<engine::AudioSystem>(std::make_unique<engine::SdlMixerBackend>(4)));
    ASSERT_TRUE(audio.audible()) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.lines().empty());
    // Passing -1 only asks for the number of channels and changes nothing.
    EXPECT_EQ(Mix_AllocateChannels(-1), 4);

    auto* music = Source(t.scene(), "Music", Tone("music", 1.0));
    music->loop = true;
    music->volume = 0.5f;
    music->Play();
    music->PlayOneShot(Tone("coin", 0.2));
    t.Step();
    EXPECT_EQ(Mix_Playing(-1), 2);
    // A volume of -1 is a query. The music started first and is expected on channel 0, so 0.5 *
    // 128 gives 64.
    EXPECT_EQ(Mix_Volume(0, -1), 64) << "half of the mixer's 128";

    audio.SetListenerPaused(true);
    t.Step();
    EXPECT_EQ(Mix_Paused(-1), 2);
    audio.SetListenerPaused(false);
    t.Step();
    EXPECT_EQ(Mix_Paused(-1), 0);

    music->Stop();
    // No frame is stepped after Stop: the mixer must be silent at once, the one-shot from the same
    // source included.
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(SdlMixerBackend, ASoundIsConvertedForTheDeviceWhenItLoadsAndItsFirstPlayAddsNothing) {
    if (!DummyDriver()) GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
    testkit::TestEngine t;
    engine::RegisterAudioTypes();
    t.engine().SetService(std::make_unique<engine::AudioSystem>(std::make_unique<engine::SdlMixerBackend>(4)));
    auto clip = engine::Assets::Load<engine::AudioClip>("sounds/coin.wav");
    EXPECT_EQ(clip->conversionsKept(), 1u) << "made at load, with the scene";
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    // The device's own format is asked for, so the answer should be the copy already kept and not
    // a second conversion.
    const std::vector<uint8_t>* bytes = clip->ConvertedFor(format, channels, freq);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->capacity(), bytes->size()) << "none of the converter's working room is kept";

    Source(t.scene(), "Coin", clip)->Play();
    t.Step();
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(clip->conversionsKept(), 1u);
    // Comparing addresses shows it is the same buffer, where equal contents could also come from a
    // new conversion.
    EXPECT_EQ(clip->ConvertedFor(format, channels, freq), bytes) << "the first play used the copy made at load";
}

TEST(SdlMixerBackend, AWindowedRunOpensTheDevice) {
    if (!DummyDriver()) GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
    testkit::TempDir data;
    engine::EngineConfig cfg;
    cfg.contentDir = testkit::RepoContentDir();
    cfg.dataDir = data.path();
    cfg.headless = false;
    engine::Engine e(cfg);
    EXPECT_TRUE(e.GetService<engine::AudioSystem>().audible());
}

TEST(SdlMixerBackend, WithoutADeviceTheGameRunsSilentlyAfterOneWarning) {
    // Declared first so that it is destroyed last: the old driver name comes back only after the
    // engine is gone.
    DriverOverride driver("no-such-driver");
    testkit::TestEngine t;
    testkit::LogCapture log;
    auto& audio = t.engine().SetService(
        std::make_unique<engine::AudioSystem>(std::make_unique<engine::SdlMixerBackend>(6)));
    EXPECT_FALSE(audio.audible());
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind from position 0 is a starts-with test; the reason inside the brackets is left
    // unchecked.
    EXPECT_EQ(log.lines()[0].rfind("[warning] No audio device (", 0), 0u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("): the game runs without sound"), std::string::npos) << log.lines()[0];

    // Everything still works and is recorded, without sound; nothing more is logged.
    EXPECT_EQ(audio.backend().channelCount(), 6);
    auto* s = Source(t.scene(), "Speaker", Tone("beep", 0.1));
    s->Play();
    t.Step(3);
    EXPECT_TRUE(s->isPlaying());
    // Three steps fall short of the 0.1 s clip and six go past it, so a silent sound still ends by
    // itself.
    t.Step(3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(log.lines().size(), 1u);
}
