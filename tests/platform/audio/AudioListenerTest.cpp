/*
 * Checks what holds sound back and what does not: AudioListener::pause, a lost window focus and an
 * app in the background freeze the clip positions, while a time scale of zero leaves them running.
 * The tests start sources, step the engine in frames of 1/60 s and read positions and channel
 * states from the headless backend. The pause flag belongs to the running engine, and regaining
 * focus does not end a pause the game has set.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "AudioTestKit.h"
#include "TestKit.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"

using namespace audiotest;
using engine::AudioListener;

TEST(AudioListener, PauseHoldsEverySourceAndResumeContinuesFromTheSamePlace) {
    testkit::TestEngine t;
    auto* music = Source(t.scene(), "Music", Tone("music", 0.5));
    auto* fx = Source(t.scene(), "FX", Tone("fx", 0.5));
    music->Play();
    t.Step(15);  // 0.25 s
    fx->PlayOneShot(Tone("bang", 0.5));

    AudioListener::pause = true;
    EXPECT_TRUE(AudioListener::pause);
    fx->Play();  // started under the pause: it waits too
    t.Step(180);  // 3 s, far past every clip's end
    EXPECT_NEAR(music->time(), 0.25, 1e-4);
    EXPECT_EQ(fx->time(), 0.0);
    // The music, the one-shot and the clip started under the pause: held voices still count and
    // keep their channels.
    EXPECT_EQ(Audio().playingVoices(), 3);
    for (int ch = 0; ch < 3; ++ch) EXPECT_TRUE(Channels().channels()[size_t(ch)].paused) << "channel " << ch;

    AudioListener::pause = false;
    EXPECT_FALSE(AudioListener::pause);
    t.Step();
    for (int ch = 0; ch < 3; ++ch) EXPECT_FALSE(Channels().channels()[size_t(ch)].paused) << "channel " << ch;
    // The music had 15 frames before the pause, then one step above and 13 here: 29 frames. The
    // next step is the 30th and reaches 0.5 s.
    t.Step(13);  // the music has played 0.25 + 14 frames = 0.483 s
    EXPECT_TRUE(music->isPlaying());
    t.Step();
    EXPECT_FALSE(music->isPlaying()) << "ends after its remaining quarter second";
    EXPECT_TRUE(fx->isPlaying()) << "the clip started under the pause has played 0.25 s of 0.5";
    // The one-shot and the FX clip both began to move only after the pause; these steps bring them
    // to 15 + 15 = 30 frames, their full 0.5 s.
    t.Step(15);
    EXPECT_EQ(Audio().playingVoices(), 0);
}

TEST(AudioListener, PauseBelongsToOneEngine) {
    {
        testkit::TestEngine t;
        AudioListener::pause = true;
        EXPECT_TRUE(AudioListener::pause);
    }
    testkit::TestEngine fresh;
    EXPECT_FALSE(AudioListener::pause) << "a new run starts with sound";
}

TEST(AudioListener, TimeScaleZeroDoesNotStopSound) {
    testkit::TestEngine t;
    auto* s = Source(t.scene(), "Panel", Tone("complete", 0.5));
    engine::Time::timeScale = 0.f;
    s->Play();
    // 30 frames are 0.5 s, exactly the length of the tone.
    t.Step(30);
    EXPECT_FALSE(s->isPlaying()) << "sound runs on real time, the frozen game does not hold it";
    engine::Time::timeScale = 1.f;
}

TEST(AudioListener, LosingFocusPausesUntilFocusReturnsWithoutClearingTheListenerPause) {
    testkit::TestEngine t;
    auto* s = Source(t.scene(), "Music", Tone("music", 1.0));
    s->Play();
    // Hands a made-up SDL window event straight to the engine, so no real window has to change
    // focus.
    auto focus = [&](bool gained) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        t.engine().DispatchSdlEvent(e);
    };
    t.Step(6);
    focus(false);
    t.Step(30);
    // Only the 6 frames before the loss count, 6 / 60 = 0.1 s; the 30 without focus add nothing.
    EXPECT_NEAR(s->time(), 0.1, 1e-4);
    focus(true);
    t.Step(6);
    EXPECT_NEAR(s->time(), 0.2, 1e-4);

    // The game paused its sound; the window loses and regains focus; the game's pause holds.
    AudioListener::pause = true;
    focus(false);
    focus(true);
    t.Step(30);
    EXPECT_NEAR(s->time(), 0.2, 1e-4);
    EXPECT_TRUE(Audio().paused());
    AudioListener::pause = false;
    t.Step(6);
    // The 30 held frames left the position at 0.2 s, and these 6 add 0.1 s.
    EXPECT_NEAR(s->time(), 0.3, 1e-4);

    // On a phone the game going to the background does the same.
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    t.engine().DispatchSdlEvent(e);
    t.Step(30);
    EXPECT_NEAR(s->time(), 0.3, 1e-4);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    t.engine().DispatchSdlEvent(e);
    t.Step(6);
    EXPECT_NEAR(s->time(), 0.4, 1e-4);
}
