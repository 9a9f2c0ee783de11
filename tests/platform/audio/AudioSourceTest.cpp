/*
 * Checks AudioSource playback against the audio system's record of plays, its voice count and the
 * channels of the headless backend. Play starts the source's own clip, which has one voice at a
 * time, while PlayOneShot adds voices that overlap it; Pause, Stop and deactivation act on the
 * one-shots as well. A typical test starts a sound, steps the engine in frames of 1/60 s and looks
 * again, so many clips are sized to end on a known frame: 0.5 s is 30 steps.
 */
#include <gtest/gtest.h>

#include "AudioTestKit.h"
#include "TestKit.h"
#include "platform/core/Time.h"

using namespace audiotest;

TEST(AudioSource, PlayRecordsThePlayAndEndsWhenTheClipLengthHasPassed) {
    testkit::TestEngine t;
    // Moves the engine off frame 0, so that the recorded frame and time cannot pass by being zero.
    t.Step(3);
    auto* s = Source(t.scene(), "Speaker", Tone("beep", 0.5));
    s->Play();
    ASSERT_EQ(Audio().plays().size(), 1u);
    const auto& r = Audio().plays()[0];
    EXPECT_EQ(r.clip, "beep");
    EXPECT_EQ(r.source, "Speaker");
    EXPECT_EQ(r.frame, 3);
    EXPECT_NEAR(r.time, 3 * kFrame, 1e-6);
    EXPECT_FALSE(r.oneShot);

    t.Step(29);  // 0.483 s
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 29 * kFrame, 1e-5);
    // Only the first channel's name is compared; the entries for the other channels follow it in
    // the string.
    EXPECT_EQ(ChannelClips().substr(0, 4), "beep");
    t.Step(1);  // 0.5 s
    EXPECT_FALSE(s->isPlaying());
    // An ended clip reports position 0, not its length.
    EXPECT_EQ(s->time(), 0.0);
    EXPECT_EQ(Audio().playingVoices(), 0);
    EXPECT_EQ(Channels().channels()[0].clip, nullptr) << "the channel is released";
}

TEST(AudioSource, LoopingClipWrapsAroundUntilStopped) {
    testkit::TestEngine t;
    auto* s = Source(t.scene(), "Engine", Tone("engine", 0.5));
    s->loop = true;
    s->Play();
    t.Step(45);  // 0.75 s
    EXPECT_TRUE(s->isPlaying());
    // 45 frames are 0.75 s, which is 0.25 s into the second round of a 0.5 s clip.
    EXPECT_NEAR(s->time(), 0.25, 1e-4);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    t.Step(60);
    EXPECT_FALSE(s->isPlaying());
    // Wrapping around is not a new play, so the record keeps a single entry.
    EXPECT_EQ(Audio().plays().size(), 1u);
}

TEST(AudioSource, PlayAgainRestartsTheClipFromItsBeginning) {
    testkit::TestEngine t;
    auto* s = Source(t.scene(), "Speaker", Tone("beep", 0.5));
    s->Play();
    t.Step(20);
    s->Play();
    EXPECT_EQ(s->time(), 0.0);
    EXPECT_EQ(Audio().playingVoices(), 1) << "the restarted clip replaces the old voice";
    t.Step(29);
    EXPECT_TRUE(s->isPlaying()) << "0.48 s after the restart, 0.82 s after the first start";
    t.Step(1);
    EXPECT_FALSE(s->isPlaying());
    // Both calls are recorded, although the second replaced the voice of the first.
    EXPECT_EQ(Audio().plays().size(), 2u);
}

TEST(AudioSource, OneShotsOverlapTheClipAndEachOther) {
    testkit::TestEngine t;
    auto music = Tone("music", 2.0);
    auto coin = Tone("coin", 0.25);
    auto boom = Tone("boom", 1.0);
    auto* s = Source(t.scene(), "FX_AudioSource", music);
    s->loop = true;
    s->Play();
    t.Step();
    s->PlayOneShot(coin);
    t.Step(6);  // 0.1 s
    s->PlayOneShot(coin, 0.5f);
    s->PlayOneShot(boom);
    t.Step();
    EXPECT_EQ(Audio().playingVoices(), 4) << "music, two coins and the explosion sound together";
    // Channels were taken in the order of the starts, which is why the second coin is looked up at
    // index 2 below.
    EXPECT_EQ(ChannelClips().substr(0, 20), "music coin coin boom");
    EXPECT_FLOAT_EQ(Channels().channels()[2].volume, 0.5f) << "volume scale of the second coin";

    // The first coin has now had 6 + 1 + 9 = 16 frames and needed 15. The second has had 10, so it
    // still sounds beside the music and the explosion.
    t.Step(9);  // first coin over at 0.25 s after its start
    EXPECT_EQ(Audio().playingVoices(), 3);
    // 1 + 6 + 1 + 9 = 17 frames since Play.
    EXPECT_NEAR(s->time(), 17 * kFrame, 1e-4) << "the one-shots never touched the clip's position";

    // Play restarts the clip; the one-shots go on.
    s->Play();
    // Still three: the new music voice takes the place of the old one, beside the second coin and
    // the explosion.
    EXPECT_EQ(Audio().playingVoices(), 3);
    EXPECT_EQ(s->time(), 0.0);

    std::vector<std::pair<std::string, bool>> record;
    for (auto& r : Audio().plays()) record.push_back({r.clip, r.oneShot});
    // The record is in order of starts and keeps sounds that have ended; the restart adds a second
    // "music" entry.
    EXPECT_EQ(record, (std::vector<std::pair<std::string, bool>>{
                          {"music", false}, {"coin", true}, {"coin", true}, {"boom", true}, {"music", false}}));

    s->Stop();
    EXPECT_EQ(Audio().playingVoices(), 0) << "Stop ends the one-shots too";
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, OneShotAloneMakesTheSourcePlayUntilItEnds) {
    testkit::TestEngine t;
    auto* s = Source(t.scene(), "Gun");
    s->PlayOneShot(Tone("shot", 0.1));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0) << "no clip was started with Play";
    // 0.1 s is 6 frames, so the shot has one frame left after these 5.
    t.Step(5);
    EXPECT_TRUE(s->isPlaying());
    t.Step(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, DeactivatedOrDestroyedObjectsStopTheirSounds) {
    testkit::TestEngine t;
    auto* s = Source(t.scene(), "BGMusic", Tone("loop", 1.0));
    s->loop = true;
    // Source() turned this off. Setting it on an object that is already active starts nothing; it
    // takes effect at the reactivation below.
    s->playOnAwake = true;
    s->Play();
    s->PlayOneShot(Tone("blip", 1.0));
    t.Step();
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio().playingVoices(), 0);
    t.Step();
    // Both channels, the clip's and the one-shot's, are idle again.
    EXPECT_EQ(ChannelClips().substr(0, 3), "- -");

    // Shown again, a play-on-awake source starts over.
    s->gameObject().SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Play, the one-shot and the start on reactivation; the one-shot itself does not come back.
    EXPECT_EQ(Audio().plays().size(), 3u);

    s->PlayOneShot(Tone("blip", 1.0));
    // From here on only the audio system is asked, because the source goes away with its object.
    t.scene().Destroy(&s->gameObject());
    t.Step();
    EXPECT_EQ(Audio().playingVoices(), 0);
    t.Step(70);  // the clips' ends pass without a source to tell
    EXPECT_EQ(Audio().playingVoices(), 0);
}

TEST(AudioSource, PlayOnAwakeStartsWhenTheObjectBecomesActive) {
    testkit::TestEngine t;
    engine::GameObject* g = t.scene().CreateObject("Menu Music");
    // The object is made inactive before the component is added, so the clip can be assigned
    // before the source awakes. Source() does not fit here, since it switches playOnAwake off.
    g->SetActive(false);
    auto* s = g->AddComponent<engine::AudioSource>();
    s->clip = Tone("menu", 1.0);
    EXPECT_FALSE(s->isPlaying());
    g->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(Audio().plays().size(), 1u);
    EXPECT_EQ(Audio().plays()[0].source, "Menu Music");
}

TEST(AudioSource, InactiveSourcesRefuseToPlayWithAWarningAndNoClipIsSilent) {
    testkit::TestEngine t;
    testkit::LogCapture log;
    auto* s = Source(t.scene(), "Hidden", Tone("beep", 0.5));
    s->gameObject().SetActive(false);
    s->Play();
    s->PlayOneShot(Tone("beep", 0.5));
    auto* empty = Source(t.scene(), "Empty");
    // Play without a clip is silent in the log too: the four calls leave three warnings, and none
    // of them is recorded as a play.
    empty->Play();
    empty->PlayOneShot(nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "[warning] AudioSource on \"Hidden\" is disabled or inactive: Play ignored",
                               "[warning] AudioSource on \"Hidden\" is disabled or inactive: PlayOneShot ignored",
                               "[warning] AudioSource on \"Empty\": PlayOneShot without a clip"}));
    EXPECT_TRUE(Audio().plays().empty());
    EXPECT_FALSE(empty->isPlaying());
}

TEST(AudioSource, PauseHoldsEverySoundOfTheSourceAndUnPauseContinues) {
    testkit::TestEngine t;
    auto* a = Source(t.scene(), "A", Tone("a", 0.5));
    auto* b = Source(t.scene(), "B", Tone("b", 0.5));
    a->Play();
    a->PlayOneShot(Tone("a-shot", 0.5));
    b->Play();
    t.Step(15);
    a->Pause();
    // A paused source does not count as playing, though its voices remain and hold their position.
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    t.Step(60);
    EXPECT_FALSE(b->isPlaying()) << "the other source went on and ended";
    EXPECT_NEAR(a->time(), 0.25, 1e-4);
    EXPECT_TRUE(Channels().channels()[0].paused);
    a->UnPause();
    // 15 frames before the pause and 14 after make 29. The one step that follows completes 30 for
    // the clip and the one-shot alike, which shows that both were held.
    t.Step(14);
    EXPECT_TRUE(a->isPlaying());
    t.Step(1);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(Audio().playingVoices(), 0);
}

TEST(AudioSource, VolumeMuteAndGroupReachTheChannelWhileItPlays) {
    testkit::TestEngine t;
    auto* s = Source(t.scene(), "Speaker", Tone("beep", 5.0));
    s->volume = 0.8f;
    s->Play();
    t.Step();
    EXPECT_FLOAT_EQ(Channels().channels()[0].volume, 0.8f);
    // Changes are made on the source while it plays; the step after each one carries them to the
    // channel.
    s->volume = 0.4f;
    t.Step();
    EXPECT_FLOAT_EQ(Channels().channels()[0].volume, 0.4f);
    Audio().SetVolume(engine::AudioGroup::Effects, 0.5f);
    t.Step();
    // 0.4 of the source times 0.5 of the Effects group.
    EXPECT_FLOAT_EQ(Channels().channels()[0].volume, 0.2f);
    s->group = engine::AudioGroup::Music;  // music volume still full
    t.Step();
    EXPECT_FLOAT_EQ(Channels().channels()[0].volume, 0.4f);
    s->mute = true;
    t.Step();
    EXPECT_FLOAT_EQ(Channels().channels()[0].volume, 0.f);
    EXPECT_TRUE(s->isPlaying()) << "a muted source plays on";
    s->mute = false;
    // Clamped to 1; the Music group is at full volume, so the channel gets exactly 1.
    s->volume = 7.f;  // out of range: heard at full volume, not louder
    t.Step();
    EXPECT_FLOAT_EQ(Channels().channels()[0].volume, 1.f);
}

TEST(AudioSource, MusicKeptAcrossSceneLoadsPlaysOnWhileTheOldSceneSoundsStop) {
    testkit::TestEngine t;
    auto* music = Source(t.scene(), "MainMenu-SFX", Tone("menu", 1.0));
    music->loop = true;
    // Only the music is kept; the click stays with the old scene.
    engine::DontDestroyOnLoad(music->gameObject());
    auto* click = Source(t.scene(), "ButtonClick", Tone("click", 1.0));
    music->Play();
    click->Play();
    t.Step(30);
    t.engine().scenes().CreateScene("Next");
    // Checked before any further step, so the click must already have stopped when CreateScene
    // returns.
    EXPECT_EQ(Audio().playingVoices(), 1);
    EXPECT_TRUE(music->isPlaying());
    t.Step(45);
    // 30 + 45 = 75 frames are 1.25 s.
    EXPECT_NEAR(music->time(), 0.25, 1e-4) << "1.25 s of a 1 s loop, without a restart at the load";
    EXPECT_EQ(Audio().plays().size(), 2u);
}
