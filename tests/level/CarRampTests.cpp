// The city's ramps as the car meets them in the game's own gameplay scene: driven at full throttle
// through its controls' virtual axes, the car runs up a ramp, leaves the ground off its top edge
// and comes down on its wheels well beyond it, upright and still going.
#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "RealGameplay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/input/InputLayer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "player/Transformation.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

struct RampCase {
    const char* ramp;  // the ramp's deck object in the scene
    float runUp;       // metres of straight approach before its foot
};
void PrintTo(const RampCase& c, std::ostream* os) { *os << c.ramp; }

class CarRamp : public RealGameplayTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(CarRamp, FullThrottleAtTheRampJumpsTheCarAndItLandsOnItsWheelsBeyondIt) {
    const RampCase& c = GetParam();
    ASSERT_TRUE(Load(2));  // the car level
    t.Step(2, kFrame);
    Transformation* forms = Transformation::Find();
    ASSERT_NE(forms, nullptr);
    forms->TransformOptionOne();
    t.RunFor(Transformation::kSwitchSeconds + 0.5f, kFrame);
    GameObject* car = forms->currentPlayer.get();
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(car->name, "Car");
    auto* vehicle = car->GetComponent<VehicleController>();
    auto* body = car->GetComponent<Rigidbody>();
    ASSERT_NE(vehicle, nullptr);
    ASSERT_NE(body, nullptr);

    // The deck is a tilted slab: its top face's far edge is the lip the car takes off from.
    GameObject* deck = scene().Find(c.ramp);
    ASSERT_NE(deck, nullptr) << c.ramp;
    auto* slab = deck->GetComponent<BoxCollider>();
    ASSERT_NE(slab, nullptr);
    const Transform& dt = deck->transform();
    const Vector3 lip = dt.TransformPoint(Vector3(0.f, slab->size.y / 2, slab->size.z / 2));
    const Vector3 foot = dt.TransformPoint(Vector3(0.f, slab->size.y / 2, -slab->size.z / 2));
    Vector3 ahead = lip - foot;
    ahead.y = 0.f;
    const float rampLength = glm::length(ahead);
    ahead = Vec3::Normalized(ahead);
    ASSERT_GT(lip.y - foot.y, 1.f) << "a ramp rises";
    auto along = [&](const Vector3& p) { return glm::dot(p - foot, ahead); };  // metres past the foot

    // Straight at the ramp's middle from `runUp` metres before its foot, standing still.
    const float yaw = std::atan2(ahead.x, ahead.z) * Mathf::Rad2Deg;
    car->transform().SetPosition(Vector3(foot.x, 0.6f, foot.z) - ahead * c.runUp);
    car->transform().SetRotation(Quat::Euler(0.f, yaw, 0.f));
    body->SetVelocity(Vector3(0.f));
    body->SetAngularVelocity(Vector3(0.f));
    t.Step(30, kFrame);
    ASSERT_EQ(vehicle->wheelsOnGround(), 4) << "on its wheels before the run";

    InputLayer& input = t.engine().GetService<VirtualInput>();
    input.SetAxis("Vertical", 1.f);
    float airborne = 0.f, highest = -1e9f, takeOffSpeed = 0.f;
    float landedAt = -1e9f;  // metres past the ramp's foot where the wheels touched again
    bool flew = false;
    const Vector3 right(ahead.z, 0.f, -ahead.x);
    for (int frame = 0; frame < 10 * 60 && landedAt < -1e8f; ++frame) {
        // The stick holds the car on the ramp's centre line, as a player lines up a jump.
        const float aside = glm::dot(car->transform().position() - foot, right);
        const float skew = glm::dot(car->transform().forward(), right);
        input.SetAxis("Horizontal", std::clamp(-(0.4f * aside + 2.f * skew), -1.f, 1.f));
        t.Step(1, kFrame);
        const Vector3 p = car->transform().position();
        const bool off = vehicle->wheelsOnGround() == 0;
        if (off && along(p) > rampLength - 1.f) {
            if (airborne == 0.f) takeOffSpeed = vehicle->speed();
            airborne += kFrame;
            highest = std::max(highest, p.y);
            flew = flew || airborne >= 0.25f;
        } else if (flew && vehicle->wheelsOnGround() >= 2) {
            landedAt = along(p);
        } else {
            airborne = 0.f;  // bumps on the approach are no flight
        }
    }
    input.SetAxis("Vertical", 0.f);
    input.SetAxis("Horizontal", 0.f);

    ASSERT_TRUE(flew) << "no flight of a quarter second off the lip; car at " << along(car->transform().position())
                      << " m past the foot, " << vehicle->wheelsOnGround() << " wheels down";
    EXPECT_GT(takeOffSpeed, 8.f) << "m/s leaving the lip";
    EXPECT_GT(highest, lip.y + 0.9f) << "it rose clear of the lip (the body rides 0.7 m over the road)";
    ASSERT_GT(landedAt, -1e8f) << "it never came down";
    EXPECT_GT(landedAt, rampLength + 5.f) << "lands well beyond the lip, not on the ramp";
    // Upright and still driving after the landing.
    t.RunFor(1.f, kFrame);
    EXPECT_GT(car->transform().up().y, 0.9f) << "landed on its wheels";
    EXPECT_GE(vehicle->wheelsOnGround(), 3);
    for (const auto& l : log.lines()) EXPECT_EQ(l.rfind("[error]", 0), std::string::npos) << l;
}

// Each from as far back as its own block or street gives: the square's from the square's south edge,
// the east street's up the street, the stunt lot's from the lot's south wall.
INSTANTIATE_TEST_SUITE_P(City, CarRamp,
                         ::testing::Values(RampCase{"Ramp Square", 12.f}, RampCase{"Ramp East Street", 40.f},
                                           RampCase{"Ramp Stunt Lot", 9.f}));

}  // namespace
