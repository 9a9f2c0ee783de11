// Positional sound: a source's loudness falls with its distance from the listener and its pan
// follows the side it is on, both in proportion to its spatial blend; flat sounds ignore both.
#include <gtest/gtest.h>

#include "AudioTestKit.h"
#include "TestKit.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/core/GameObject.h"

using namespace audiotest;
using engine::AudioGroup;
using engine::AudioListener;
using engine::Vector3;

namespace {

// One engine with a listener and a fully positional source, full up to 2 m and silent from 40 m.
// The engine is the first member, so it exists before the constructor body adds objects to its
// scene; the two pointers do not own their components. Nothing plays until Played() is called, so
// a test can place both objects first. The 5 s tone outlasts the few frames the tests run.
struct Scene3D {
    testkit::TestEngine t;
    AudioListener* ear;
    engine::AudioSource* src;
    Scene3D() {
        ear = t.scene().CreateObject("Ear")->AddComponent<AudioListener>();
        src = Source(t.scene(), "Emitter", Tone("bang", 5.0));
        src->spatialBlend = 1.f;
        src->minDistance = 2.f;
        src->maxDistance = 40.f;
    }
    // Starts the source and runs one frame, so that volume and pan reach channel 0, the first one
    // taken in a fresh engine. Each call plays the clip again; tests that follow a sound already
    // playing step the engine themselves.
    const engine::HeadlessAudioBackend::Channel& Played() {
        src->Play();
        t.Step();
        return Channels().channels()[0];
    }
};

}  // namespace

TEST(AudioSpatial, LoudnessFallsWithDistanceToSilenceAtMaxDistance) {
    struct Case {
        float distance, gain;
    } cases[] = {
        {0.f, 1.f},                               // on the listener
        {2.f, 1.f},                               // up to minDistance: full
        {4.f, 0.5f * 36.f / 38.f},                // inverse distance, eased towards the far end
        {10.f, 0.2f * 30.f / 38.f},
        {39.f, (2.f / 39.f) * (1.f / 38.f)},
        {40.f, 0.f},                              // maxDistance and beyond: silent
        {400.f, 0.f},
    };
    // The gain is minDistance / d * (maxDistance - d) / (maxDistance - minDistance). At 4 m that
    // is 2 / 4 * 36 / 38 = 0.474, and with the source's 0.8 the channel gets 0.379. The second
    // factor brings the curve to zero at 40 m, where 2 / 40 alone would still be audible.
    for (const Case& c : cases) {
        // A new scene for each case, so the sound always starts on channel 0 of an unused engine.
        Scene3D s;
        s.src->volume = 0.8f;
        s.src->transform().SetPosition({0, 0, c.distance});
        EXPECT_NEAR(s.Played().volume, 0.8f * c.gain, 1e-5f) << "at " << c.distance << " m";
    }
}

TEST(AudioSpatial, PanFollowsTheSideOfTheListenerTheSourceIsOn) {
    struct Case {
        Vector3 at;
        float listenerYaw, pan;
    } cases[] = {
        {{10, 0, 0}, 0, 1.f},     // to the right
        {{-10, 0, 0}, 0, -1.f},   // to the left
        {{0, 0, 10}, 0, 0.f},     // straight ahead
        {{0, 0, -10}, 0, 0.f},    // behind
        {{5, 0, 5}, 0, 0.70711f}, // ahead and to the right
        {{10, 0, 0}, 90, 0.f},    // the listener turned to face it
        {{0, 0, 10}, 90, -1.f},   // turned right: what was ahead is now on the left
    };
    for (const Case& c : cases) {
        Scene3D s;
        // A yaw of 90 turns the listener from +z to +x. The pan is the sideways part of the
        // direction to the source, whatever the distance: at (5, 0, 5) it is 5 / sqrt(50) =
        // 0.70711.
        s.ear->transform().SetEulerAngles({0, c.listenerYaw, 0});
        s.src->transform().SetPosition(c.at);
        EXPECT_NEAR(s.Played().pan, c.pan, 1e-4f) << c.at.x << "," << c.at.z << " yaw " << c.listenerYaw;
    }
}

TEST(AudioSpatial, SpatialBlendMixesFlatAndPositionalSound) {
    for (float blend : {0.f, 0.5f, 1.f}) {
        Scene3D s;
        s.src->spatialBlend = blend;
        s.src->transform().SetPosition({10, 0, 0});  // positional gain 0.2 * 30 / 38, fully right
        const float positional = 0.2f * 30.f / 38.f;
        auto& ch = s.Played();
        // At blend 0.5 the volume is 0.5 + 0.5 * 0.158 = 0.579, and the pan is half of fully
        // right.
        EXPECT_NEAR(ch.volume, 1.f - blend + blend * positional, 1e-5f) << "blend " << blend;
        EXPECT_NEAR(ch.pan, blend, 1e-5f) << "blend " << blend;
    }
}

TEST(AudioSpatial, AMovingSourceIsFollowedWhileItPlays) {
    Scene3D s;
    s.src->transform().SetPosition({0, 0, 2});
    // 2 m is exactly minDistance, so still full.
    EXPECT_NEAR(s.Played().volume, 1.f, 1e-5f);
    s.src->transform().SetPosition({-10, 0, 0});
    s.t.Step();
    EXPECT_NEAR(Channels().channels()[0].volume, 0.2f * 30.f / 38.f, 1e-5f);
    EXPECT_NEAR(Channels().channels()[0].pan, -1.f, 1e-5f);
    // The distance is now 1 m, inside minDistance, so the volume returns to full.
    s.ear->transform().SetPosition({-10, 0, 1});  // the listener walks up to it
    s.t.Step();
    EXPECT_NEAR(Channels().channels()[0].volume, 1.f, 1e-5f);
    EXPECT_EQ(Channels().channels()[0].starts, 1) << "followed on the same channel, not restarted";
}

TEST(AudioSpatial, WithoutAnEnabledListenerEverySoundPlaysFlat) {
    Scene3D s;
    s.src->transform().SetPosition({30, 0, 0});
    // Without this listener the source 30 m away is neither quieter nor panned.
    s.ear->gameObject().SetActive(false);
    auto& ch = s.Played();
    EXPECT_FLOAT_EQ(ch.volume, 1.f);
    EXPECT_FLOAT_EQ(ch.pan, 0.f);
    s.ear->gameObject().SetActive(true);
    s.t.Step();
    // With it the gain is 2 / 30 * 10 / 38, about 0.018.
    EXPECT_LT(Channels().channels()[0].volume, 0.1f) << "heard from the listener again";
    EXPECT_GT(Channels().channels()[0].pan, 0.99f);
}

TEST(AudioSpatial, TheLatestEnabledListenerHears) {
    Scene3D s;
    auto* second = s.t.scene().CreateObject("Second ear")->AddComponent<AudioListener>();
    second->transform().SetPosition({0, 0, 40});
    s.src->transform().SetPosition({0, 0, 39});
    // Measured from the first listener, 39 m away, the sound would be almost silent.
    EXPECT_NEAR(s.Played().volume, 1.f, 1e-5f) << "one metre from the second listener";
    second->gameObject().SetActive(false);
    s.t.Step();
    EXPECT_NEAR(Channels().channels()[0].volume, (2.f / 39.f) * (1.f / 38.f), 1e-5f) << "back to the first";
}

TEST(AudioSpatial, PositionalGainMultipliesThePlayersEffectsVolume) {
    Scene3D s;
    Audio().SetVolume(AudioGroup::Effects, 0.5f);
    s.src->transform().SetPosition({0, 0, 4});
    // Effects volume 0.5 times 2 / 4 times 36 / 38, about 0.237. The source is left in its default
    // group, Effects.
    EXPECT_NEAR(s.Played().volume, 0.5f * 0.5f * 36.f / 38.f, 1e-5f);
    Audio().SetVolume(AudioGroup::Effects, 0.f);
    s.t.Step();
    EXPECT_EQ(Channels().channels()[0].volume, 0.f);
}

TEST(AudioSpatial, BadDistancesFallBackToTheDefaults) {
    Scene3D s;
    s.src->minDistance = -3.f;  // taken as 1 m
    // Compared with the corrected minimum of 1 m: 0.5 does lie beyond the raw -3, yet the default
    // is used.
    s.src->maxDistance = 0.5f;  // not beyond minDistance: taken as 50 m
    s.src->transform().SetPosition({0, 0, 10});
    // With 1 m and 50 m in place, 10 m gives 1 / 10 * 40 / 49, about 0.082.
    EXPECT_NEAR(s.Played().volume, 0.1f * 40.f / 49.f, 1e-5f);
}

TEST(AudioSpatial, MixerPanLevelsKeepTheNearSideFull) {
    struct Case {
        float pan;
        int left, right;
    } cases[] = {{0.f, 255, 255}, {1.f, 0, 255}, {-1.f, 255, 0}, {0.5f, 128, 255}, {-0.25f, 255, 191},
                 {7.f, 0, 255}, {std::nanf(""), 255, 255}};
    // The far side gets 255 * (1 - |pan|), rounded: 0.5 gives 127.5, so 128, and -0.25 gives
    // 191.25, so 191. A pan of 7 is clamped to 1, and a NaN counts as the centre.
    for (const Case& c : cases) {
        uint8_t l, r;
        engine::SdlMixerBackend::PanLevels(c.pan, l, r);
        // As int, because a uint8_t would be printed as a character on failure.
        EXPECT_EQ(int(l), c.left) << "pan " << c.pan;
        EXPECT_EQ(int(r), c.right) << "pan " << c.pan;
    }
}
