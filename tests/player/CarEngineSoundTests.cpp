// The engine note: rev bands cross-faded by the car's speed.
#include <gtest/gtest.h>

#include "RegisterTypes.h"
#include "TestKit.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "player/CarEngineSound.h"

using namespace engine;

namespace {

TEST(EngineNote, TheTwoBandsAroundTheSpeedShareTheVolume) {
    struct Case {
        float speed;
        float weights[4];
    } cases[] = {
        {0.f, {1, 0, 0, 0}},       // standing: idle only
        {5.f, {0.5f, 0.5f, 0, 0}},  // half way to the second band (bands every 10 m/s at 30 m/s top)
        {20.f, {0, 0, 1, 0}},
        {27.5f, {0, 0, 0.25f, 0.75f}},
        {45.f, {0, 0, 0, 1}},      // beyond top speed: the last band
        {-3.f, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        float sum = 0;
        for (int b = 0; b < 4; ++b) {
            float w = CarEngineSound::BandWeight(b, 4, c.speed, 30.f);
            EXPECT_NEAR(w, c.weights[b], 1e-5f) << "band " << b;
            sum += w;
        }
        EXPECT_NEAR(sum, 1.f, 1e-5f);
    }
}

TEST(EngineNote, EveryBandLoopsFromTheStartAndAStandingCarIdles) {
    app::RegisterAllTypes();
    testkit::TestEngine t;
    GameObject* car = t.scene().CreateObject("Car");
    car->SetActive(false);
    auto* note = car->AddComponent<CarEngineSound>();
    for (int i = 0; i < 3; ++i) note->clips.push_back(Assets::Load<AudioClip>("sounds/engine_rev" + std::to_string(i) + ".wav"));
    note->volume = 0.5f;
    car->SetActive(true);
    t.Step(2);
    ASSERT_EQ(note->sources().size(), 3u);
    float total = 0;
    for (auto& s : note->sources()) {
        EXPECT_TRUE(s->isPlaying());
        EXPECT_TRUE(s->loop);
        total += s->volume;
    }
    EXPECT_FLOAT_EQ(note->sources()[0]->volume, 0.5f) << "no vehicle: standing still";
    EXPECT_FLOAT_EQ(total, 0.5f);
    car->SetActive(false);
    EXPECT_FALSE(note->sources()[0]->isPlaying()) << "a hidden car is silent";
}

}  // namespace
