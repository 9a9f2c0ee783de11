// The engine note: rev bands cross-faded by the car's speed.
#include <gtest/gtest.h>

#include "RegisterTypes.h"
#include "TestKit.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/CarEngineSound.h"

using namespace engine;

namespace {

// BandWeight is expected to space the bands evenly from zero to top speed, so four bands at 30 m/s
// sit 30 / (4 - 1) = 10 m/s apart, and to let each fade linearly to nothing one spacing away. At
// 27.5 m/s the position is 2.75 bands, which gives band 3 0.75 and band 2 the remaining 0.25.
// Speeds below zero or above the top are held to the first or last band.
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
        // The sum has its own check because four errors just inside the tolerance could still add
        // up to 4e-5, and a sum off one would make the note swell or dip between bands.
        EXPECT_NEAR(sum, 1.f, 1e-5f);
    }
}

TEST(EngineNote, EveryBandLoopsFromTheStartAndAStandingCarIdles) {
    app::RegisterAllTypes();
    testkit::TestEngine t;
    GameObject* car = t.scene().CreateObject("Car");
    // The car stays inactive until the clips and volume are filled in, so the component comes
    // alive with its settings complete.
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
    // With no vehicle to read a speed from, band 0 gets weight 1 times the volume of 0.5. The
    // total then shows that the other two bands play at zero volume rather than being stopped.
    EXPECT_FLOAT_EQ(note->sources()[0]->volume, 0.5f) << "no vehicle: standing still";
    EXPECT_FLOAT_EQ(total, 0.5f);
    car->SetActive(false);
    EXPECT_FALSE(note->sources()[0]->isPlaying()) << "a hidden car is silent";
}

TEST(EngineNote, StampingOnTheBrakeAtSpeedSkidsOnceAndEveryBandIsHeardFromTheCar) {
    app::RegisterAllTypes();
    testkit::TestEngine t;
    GameObject* ground = t.scene().CreateObject("Ground");
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    ground->transform().SetPosition({0, -0.5f, 0});
    GameObject* car = t.scene().CreateObject("Car");
    car->SetActive(false);
    car->transform().SetPosition({0, 1, 0});
    auto* body = car->AddComponent<Rigidbody>();
    // Without gravity the car keeps its height above the ground's top face at y = 0, so falling
    // adds nothing to the velocity set in each phase.
    body->useGravity = false;
    car->AddComponent<BoxCollider>();
    auto* wheels = car->AddComponent<VehicleController>();
    auto* note = car->AddComponent<CarEngineSound>();
    note->clips = {Assets::Load<AudioClip>("sounds/engine_rev0.wav")};
    note->brakeClip = Assets::Load<AudioClip>("sounds/brake.wav");
    car->SetActive(true);
    t.Step(2);
    for (auto& s : note->sources()) EXPECT_EQ(s->spatialBlend, 1.f);
    // This counts over the whole play log, so skidsAfter in the table is a running total and not a
    // count per phase.
    auto skids = [&] {
        int n = 0;
        for (const auto& p : t.engine().GetService<AudioSystem>().plays()) n += p.clip == "sounds/brake.wav";
        return n;
    };
    struct Phase {
        float speed, brake;
        int skidsAfter;
    } phases[] = {{3.f, 1.f, 0},    // crawling: no skid
                  {3.f, 0.f, 0},
                  {15.f, 0.3f, 0},  // a light touch: none
                  {15.f, 1.f, 1},   // stamped on at speed: one
                  {15.f, 1.f, 1},   // held: still the one
                  {15.f, 0.f, 1},
                  {15.f, 1.f, 2}};  // again: another
    // The phases share one car and must run in this order, because a skid depends on the brake of
    // the phase before. Only the release in the sixth row lets the seventh raise the total from 1
    // to 2.
    for (const Phase& p : phases) {
        SCOPED_TRACE(testing::Message() << p.speed << " m/s, brake " << p.brake);
        body->SetVelocity({0, 0, p.speed});
        wheels->SetBrake(p.brake);
        t.Step(1);
        EXPECT_EQ(skids(), p.skidsAfter);
    }
}

}  // namespace
