/*
 * Checks how sound files and generated samples become 16-bit clips, and how a clip is converted
 * for an output device. The loading cases call AudioClip::LoadFile on repository sounds, fixtures
 * or files written to a temporary directory, then compare rate, channels, frames and samples.
 * Failure cases go through LoadError, which turns the thrown ContentError into text that can be
 * compared. The last case runs an engine and registers the audio types before it loads through
 * Assets.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/RegisterAudioTypes.h"
#include "platform/core/Assets.h"

using engine::AudioClip;
using engine::ContentError;

namespace {

std::string FixtureSound(const std::string& name) { return testkit::FixturePath("audio/content/sounds/" + name); }

// The label "sounds/x" takes the place of the real path in the messages, so the expected texts do
// not depend on where the fixtures or the temporary directory lie. A file that loads after all
// yields "loaded", which then shows up in the failed comparison.
std::string LoadError(const std::string& fullPath) {
    try {
        AudioClip::LoadFile(fullPath, "sounds/x");
    } catch (const ContentError& e) {
        return e.what();
    }
    return "loaded";
}

}  // namespace

TEST(AudioClip, ReadsTheGeneratedGameSoundsWithTheirLengths) {
    struct Case {
        const char* file;
        double seconds;
    } cases[] = {{"click", 0.035}, {"coin", 0.34}, {"hit", 0.16},         {"explosion", 1.3},
                 {"win", 1.1},     {"lose", 1.4},  {"engine_loop", 1.0},
                 // eight bars of 4/4: at 104 and 132 beats per minute
                 {"menu_music", 8 * 4 * 60.0 / 104}, {"gameplay_music", 8 * 4 * 60.0 / 132}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto clip = AudioClip::LoadFile(testkit::RepoContentDir() + "/sounds/" + c.file + ".wav");
        EXPECT_EQ(clip->name, c.file);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_EQ(clip->channels(), 1);
        // The tolerance is one sample frame: 8 * 4 * 60 / 104 is about 18.4615 s, which is not a
        // whole number of samples at 22050 Hz.
        EXPECT_NEAR(clip->length(), c.seconds, 1.0 / 22050);
        int peak = 0;
        for (int16_t s : clip->samples()) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 20000) << "the generator normalises every sound near full scale";
    }
}

TEST(AudioClip, ConvertsEightBitStereoToSixteenBitKeepingChannelsApart) {
    auto clip = AudioClip::LoadFile(FixtureSound("stereo8.wav"));
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 11025);
    EXPECT_EQ(clip->frames(), 2756);
    // Fatal on purpose, since the two lines below index the samples.
    ASSERT_GE(clip->samples().size(), 2u);
    // Unsigned 8-bit 255 (left) and 0 (right) become the top and the bottom of the 16-bit range.
    EXPECT_NEAR(clip->samples()[0], 32512, 1);
    // (255 - 128) * 256 = 32512 and (0 - 128) * 256 = -32768. Samples alternate left and right, so
    // index 1 is the right side of the first frame.
    EXPECT_NEAR(clip->samples()[1], -32768, 1);
}

TEST(AudioClip, DecodesOggVorbisToItsFullLength) {
    auto clip = AudioClip::LoadFile(FixtureSound("tone.ogg"));
    EXPECT_EQ(clip->name, "tone");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 16000);
    // 12000 frames at 16000 Hz are 0.75 s.
    EXPECT_EQ(clip->frames(), 12000);
    int peak = 0;
    for (int16_t s : clip->samples()) peak = std::max(peak, std::abs(int(s)));
    // Vorbis is lossy, so the decoded peak only has to come near 16384.
    EXPECT_NEAR(peak, 16384, 2500) << "a tone at half of full scale";
}

TEST(AudioClip, BadFilesAreContentErrorsNamingTheFile) {
    EXPECT_EQ(LoadError(FixtureSound("missing.wav")), "sounds/x: no such file");
    EXPECT_EQ(LoadError(FixtureSound("notasound.ogg")), "sounds/x: not a WAV or OGG file");
    // A "starts with" test: rfind from position 0 can only match at the start. The reason in the
    // parentheses is left open.
    EXPECT_EQ(LoadError(FixtureSound("broken.wav")).rfind("sounds/x: not a readable WAV file (", 0), 0u)
        << LoadError(FixtureSound("broken.wav"));
    testkit::TempDir dir;
    // The file begins with the Ogg page mark "OggS", so it is taken for an OGG file and fails
    // later than notasound.ogg does, with a different message.
    std::FILE* f = std::fopen(dir.File("fake.ogg").c_str(), "wb");
    std::fputs("OggS but nothing after it", f);
    // Closing flushes the buffered bytes to disk before the loader opens the file.
    std::fclose(f);
    EXPECT_EQ(LoadError(dir.File("fake.ogg")), "sounds/x: not a readable OGG Vorbis file");
}

TEST(AudioClip, AWavWhoseDataChunkClaimsMoreThanTheFileHoldsIsRefusedBeforeAnythingIsAllocated) {
    // 44 bytes of header and 8 of samples, the "data" chunk claiming 2.9 GB (a damaged or hostile
    // file that once made the loader ask for all of it).
    const unsigned char bytes[] = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E',
                                   'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0, 0x11, 0x2b, 0, 0, 0x22, 0x56, 0, 0, 2, 0, 8, 0,
                                   'd', 'a', 't', 'a', 0x88, 0x15, 0x00, 0xac, 1, 2, 3, 4, 5, 6, 7, 8};
    // The size bytes 0x88 0x15 0x00 0xac are little-endian 0xac001588 = 2885686664, the number the
    // message must repeat next to the real size of 44 + 8 = 52 bytes.
    testkit::TempDir dir;
    std::FILE* f = std::fopen(dir.File("huge.wav").c_str(), "wb");
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    EXPECT_EQ(LoadError(dir.File("huge.wav")),
              "sounds/x: not a readable WAV file (chunk \"data\" of 2885686664 bytes runs past the end of the file "
              "(52 bytes))");
}

TEST(AudioClip, GeneratedSamplesAreClippedAndRounded) {
    auto clip = AudioClip::FromSamples("made", {0.f, 0.5f, -1.f, 2.f, -3.f, std::nanf("")}, 8000);
    // The scale is 32767 on both sides: 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767,
    // not -32768. 2 and -3 are clipped to full scale first, and a NaN becomes silence.
    EXPECT_EQ(clip->samples(), (std::vector<int16_t>{0, 16384, -32767, 32767, -32767, 0}));
    EXPECT_DOUBLE_EQ(clip->length(), 6.0 / 8000);
}

TEST(AudioClip, ConversionToADeviceFormatIsMadeOnceAndKept) {
    auto clip = AudioClip::FromSamples("made", std::vector<float>(1000, 0.5f), 22050);
    const auto* a = clip->ConvertedFor(AUDIO_F32SYS, 2, 44100);
    ASSERT_NE(a, nullptr);
    // Twice the rate, two channels, four bytes a sample; SDL's resampler may add or drop a frame.
    EXPECT_NEAR(double(a->size()) / 8.0, 2000.0, 2.0);
    // Compares addresses, not contents: the second request must return the very buffer made by the
    // first.
    EXPECT_EQ(clip->ConvertedFor(AUDIO_F32SYS, 2, 44100), a);
    const auto* same = clip->ConvertedFor(AUDIO_S16SYS, 1, 22050);
    ASSERT_NE(same, nullptr);
    // 1000 mono samples of two bytes. This is the clip's own rate and layout, so the size is
    // exact, without the resampler's tolerance.
    EXPECT_EQ(same->size(), 2000u);
}

TEST(AudioClip, LoadsThroughAssetsByContentPathAndReportsMissingOnes) {
    testkit::TestEngine t;
    engine::RegisterAudioTypes();
    auto clip = engine::Assets::Load<AudioClip>("sounds/coin.wav");
    EXPECT_EQ(engine::Assets::PathOf(clip.get()), "sounds/coin.wav");
    // Equal pointers mean one shared clip: a second load of the same path, while the first is
    // held, does not make another.
    EXPECT_EQ(engine::Assets::Load<AudioClip>("sounds/coin.wav"), clip);
    try {
        engine::Assets::Load<AudioClip>("sounds/nothing.wav");
        ADD_FAILURE() << "a missing sound loaded";
    } catch (const ContentError& e) {
        // Loaded through Assets, the message names the file below "content/" instead of a label
        // given by the caller.
        EXPECT_STREQ(e.what(), "content/sounds/nothing.wav: no such file");
    }
}
