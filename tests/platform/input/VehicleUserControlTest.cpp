// The car's driver: keys or gamepad through the named axes, and the on-screen pedals, combined into
// the vehicle's throttle, steering and brake every fixed step.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/VehicleUserControl.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace {

// Seconds per step; 50 steps make one second of simulated time.
constexpr float kStep = 0.02f;

class CarDriver : public ::testing::Test {
protected:
    testkit::TestEngine t;
    VehicleController* car = nullptr;
    VehicleUserControl* driver = nullptr;
    VehiclePedal *gas = nullptr, *reverse = nullptr, *brake = nullptr, *left = nullptr, *right = nullptr;
    InputLayer& input() { return LayerOf(InputLayerId::Virtual); }

    // Creates a pedal on its own object and adds it to the driver's list, so the driver must
    // already exist when this is called. The sign of the value gives the direction: gas and
    // reverse feed the same input with +1 and -1.
    VehiclePedal* Pedal(const char* name, PedalInput what, float value) {
        auto* p = t.scene().CreateObject(name)->AddComponent<VehiclePedal>();
        p->input = what;
        p->value = value;
        driver->pedals.push_back(p);
        return p;
    }
    void SetUp() override {
        GameObject* ground = t.scene().CreateObject("Road");
        // The slab is 1 unit thick and centred at -0.5, which puts the road surface at y = 0.
        ground->transform().SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->SetSize(Vector3(400, 1, 400));
        GameObject* g = t.scene().CreateObject("Car");
        g->transform().SetPosition(Vector3(0, 1, 0));
        g->AddComponent<BoxCollider>()->SetSize(Vector3(1.8f, 0.6f, 4.f));
        g->AddComponent<Rigidbody>()->mass = 800.f;
        driver = g->AddComponent<VehicleUserControl>();
        car = g->AddComponent<VehicleController>();
        car->connectionHeight = -0.3f;
        gas = Pedal("Gas", PedalInput::Throttle, 1.f);
        reverse = Pedal("Reverse", PedalInput::Throttle, -1.f);
        brake = Pedal("Brake", PedalInput::Brake, 1.f);
        left = Pedal("Left", PedalInput::Steering, -1.f);
        right = Pedal("Right", PedalInput::Steering, 1.f);
        // One second for the car to drop from its starting height and come to rest, so that the
        // tests do not begin with it in the air.
        t.Step(50, kStep);
    }
    void TearDown() override {
        // Puts the axes the tests write back to rest; this runs while the engine member is still
        // alive.
        for (const char* axis : {"Vertical", "Horizontal", "Brake"}) input().SetAxis(axis, 0.f);
    }
};

TEST_F(CarDriver, KeysAndPedalsAddUpWithinTheirRanges) {
    // Keys and pedals are summed and then clamped: W plus gas is 2 and becomes 1, half a stick
    // plus the right pedal is 1.5 and becomes 1, gas plus reverse is 0. A throttle of 0 brings a
    // light brake of 0.05, also when steering. The brake pedal does not cut the throttle.
    struct Case {
        const char* what;
        float vertical, horizontal;
        std::vector<VehiclePedal*> held;
        float throttle, steering, brake;
    } cases[] = {
        {"nothing: the car coasts to a halt", 0, 0, {}, 0, 0, 0.05f},
        {"W", 1, 0, {}, 1, 0, 0},
        {"gas pedal", 0, 0, {gas}, 1, 0, 0},
        {"W and the gas pedal", 1, 0, {gas}, 1, 0, 0},
        {"gas and reverse cancel", 0, 0, {gas, reverse}, 0, 0, 0.05f},
        {"reverse pedal and steer left", 0, 0, {reverse, left}, -1, -1, 0},
        {"half stick right plus right pedal", 0, 0.5f, {right}, 0, 1, 0.05f},
        {"brake pedal with W", 1, 0, {brake}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input().SetAxis("Vertical", c.vertical);
        input().SetAxis("Horizontal", c.horizontal);
        for (VehiclePedal* p : c.held) p->Hold();
        // A single step has to carry the input through the driver to the car, which is why both
        // are compared below.
        t.Step(1, kStep);
        EXPECT_FLOAT_EQ(driver->throttle(), c.throttle);
        EXPECT_FLOAT_EQ(driver->steering(), c.steering);
        EXPECT_FLOAT_EQ(driver->brake(), c.brake);
        EXPECT_FLOAT_EQ(car->throttle(), c.throttle);
        EXPECT_FLOAT_EQ(car->steering(), c.steering);
        // Without this the pedal would stay held and add to the sums of the following cases.
        for (VehiclePedal* p : c.held) p->LetGo();
    }
}

TEST_F(CarDriver, HoldingTheGasPedalDrivesTheCarForward) {
    gas->Hold();
    // Two seconds of full throttle. Forward is +z, so both the speed and the position along z must
    // have grown.
    t.Step(100, kStep);
    EXPECT_GT(car->forwardSpeed(), 2.f);
    EXPECT_GT(car->transform().position().z, 1.f);
}

TEST_F(CarDriver, AHiddenPedalLetsGoAndADisabledDriverLeavesTheCarBraked) {
    gas->Hold();
    // A hidden pedal gets no further pointer events, so it has to drop its hold as it is hidden or
    // the throttle would stay on.
    gas->gameObject().SetActive(false);
    EXPECT_FALSE(gas->held());
    // Gives the car throttle from the keys first, so the zero after the driver is disabled is a
    // real change. The checks follow without a Step: disabling itself must stop the car's input
    // and apply the full brake.
    input().SetAxis("Vertical", 1.f);
    t.Step(1, kStep);
    driver->SetEnabled(false);
    EXPECT_FLOAT_EQ(car->throttle(), 0.f);
    EXPECT_FLOAT_EQ(car->brake(), 1.f);
    // Vertical is still at 1 during these steps, so a driver that went on reading its axes would
    // bring the throttle back.
    t.Step(5, kStep);
    EXPECT_FLOAT_EQ(car->throttle(), 0.f) << "nothing feeds the car any more";
}

}  // namespace
