/*
 * Checks how playing sources share a limited number of output channels, where a lower priority
 * number means a more important sound. A step hands the channels out again; a source without one
 * keeps its place in time and is heard from there when it gets a channel. The tests set the
 * channel count first, then step the engine and read the result as a list of clip names, with a
 * dash for a free channel.
 */
#include <gtest/gtest.h>

#include "AudioTestKit.h"
#include "TestKit.h"

using namespace audiotest;

TEST(AudioChannels, TheMostImportantSoundsTakeTheChannelsAndTheRestPlaySilently) {
    testkit::TestEngine t;
    AudioWithChannels(2);
    auto* ambient = Source(t.scene(), "Ambient", Tone("ambient", 1.0), 200);
    auto* music = Source(t.scene(), "Music", Tone("music", 1.0), 0);
    auto* shot = Source(t.scene(), "Shot", Tone("shot", 0.5), 128);
    ambient->Play();
    t.Step();
    EXPECT_EQ(ChannelClips(), "ambient -");
    music->Play();
    shot->Play();
    t.Step();
    EXPECT_EQ(ChannelClips(), "music shot") << "the least important sound gave up its channel";
    EXPECT_TRUE(ambient->isPlaying()) << "without a channel it still plays, unheard";

    t.Step(29);  // the shot ends at 0.5 s (30 frames); by then ambient has played 31 frames
    EXPECT_FALSE(shot->isPlaying());
    ASSERT_EQ(ChannelClips(), "music ambient");
    const auto& ch = Channels().channels()[1];
    EXPECT_NEAR(ch.offset, 31 * kFrame, 1e-4) << "the channel picks the ambient sound up where it is";
    EXPECT_FALSE(ch.repeat);
}

TEST(AudioChannels, EqualPrioritiesKeepWhatAlreadyPlays) {
    testkit::TestEngine t;
    AudioWithChannels(2);
    auto* a = Source(t.scene(), "A", Tone("a", 1.0));
    auto* b = Source(t.scene(), "B", Tone("b", 1.0));
    a->Play();
    b->Play();
    t.Step();
    // These have the same priority as a and b, and a tie must not take a channel away. The five
    // newcomers still count as playing: 2 + 5 = 7 voices on 2 channels.
    for (int i = 0; i < 5; ++i) Source(t.scene(), "Late" + std::to_string(i), Tone("late", 1.0))->Play();
    t.Step();
    EXPECT_EQ(ChannelClips(), "a b");
    EXPECT_EQ(Channels().channels()[0].starts, 1) << "no channel was restarted";
    EXPECT_EQ(Audio().playingVoices(), 7);
}

TEST(AudioChannels, ALoopThatGotItsChannelLateRepeatsTheWholeClipAfterItsFirstEnd) {
    testkit::TestEngine t;
    AudioWithChannels(1);
    auto* engineLoop = Source(t.scene(), "Car", Tone("engine", 0.5), 100);
    engineLoop->loop = true;
    auto* horn = Source(t.scene(), "Horn", Tone("horn", 0.2), 10);
    horn->Play();
    engineLoop->Play();
    t.Step(6);  // 0.1 s: the horn holds the only channel
    EXPECT_EQ(ChannelClips(), "horn");
    // 6 + 6 = 12 frames are 0.2 s, the horn's length. The loop has run unheard for the same time,
    // so its channel starts at 0.2. Repeat stays off until the clip's first end, so that what
    // repeats is the whole clip and not its tail.
    t.Step(6);  // the horn is over; the loop takes the channel mid-clip, playing the rest once
    ASSERT_EQ(ChannelClips(), "engine");
    EXPECT_NEAR(Channels().channels()[0].offset, 0.2, 1e-4);
    EXPECT_FALSE(Channels().channels()[0].repeat);
    t.Step(18);  // past 0.5 s: back at the start, repeating the whole clip from now on
    EXPECT_EQ(Channels().channels()[0].offset, 0.0);
    EXPECT_TRUE(Channels().channels()[0].repeat);
    EXPECT_TRUE(engineLoop->isPlaying());
}

TEST(AudioChannels, RaisingAPriorityWhilePlayingWinsAChannel) {
    testkit::TestEngine t;
    AudioWithChannels(1);
    auto* a = Source(t.scene(), "A", Tone("a", 2.0), 50);
    auto* b = Source(t.scene(), "B", Tone("b", 2.0), 60);
    a->Play();
    b->Play();
    t.Step();
    EXPECT_EQ(ChannelClips(), "a");
    // Changed without a new Play call: 10 now beats the 50 of a, and the next step moves the
    // channel.
    b->priority = 10;
    t.Step();
    EXPECT_EQ(ChannelClips(), "b");
}
