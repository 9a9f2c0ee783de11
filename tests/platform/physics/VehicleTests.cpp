/*
 * Runs a simulated car through the physics scene and checks how it answers throttle, steering and
 * brake, where its wheels sit, and how the controller behaves when its body or settings are
 * unusable. Each test builds its objects, lets the physics step, then reads the controller, the
 * transforms or the captured log. Fifty steps make one second. Forward is +z and right is +x, and
 * an input given once holds while the steps run.
 */
#include "PhysicsTestScene.h"
#include "platform/physics/VehicleController.h"

namespace physics_test {
namespace {

class VehicleTest : public PhysicsTest {
protected:
    // A 800 kg car, 1.8 × 0.6 × 4 units, resting on a wide floor after a second.
    VehicleController* Car(const Vector3& at) {
        GameObject* g = Make("Car", at);
        g->AddComponent<BoxCollider>()->SetSize({1.8f, 0.6f, 4.f});
        auto* rb = g->AddComponent<Rigidbody>();
        rb->mass = 800.f;
        auto* car = g->AddComponent<VehicleController>();
        car->connectionHeight = -0.3f;
        // The car starts above the floor and needs this second to drop and settle. Floor() has to
        // be called first, or there is nothing to land on.
        Step(50);
        return car;
    }
};

TEST_F(VehicleTest, DrivesForwardOnThrottleAndBrakesToAStop) {
    Floor();
    VehicleController* car = Car({0, 1, 0});
    ASSERT_TRUE(car->ready());
    EXPECT_EQ(car->wheelsOnGround(), 4);
    EXPECT_LT(car->speed(), 0.05f);
    car->SetInput("Vertical", 1.f);
    Step(150);  // three seconds
    Vector3 p = car->transform().position();
    EXPECT_GT(car->forwardSpeed(), 3.f);
    // speed() is the horizontal speed: the body's x and z velocity combined, with bouncing on the
    // suspension left out.
    EXPECT_NEAR(car->speed(), std::hypot(BodyOf(car->GetComponent<BoxCollider>())->velocity().x,
                                         BodyOf(car->GetComponent<BoxCollider>())->velocity().z),
                1e-4);
    EXPECT_GT(p.z, 3.f);
    EXPECT_NEAR(p.x, 0.f, 0.1f);
    float driving = car->speed();
    car->SetInput("Vertical", 0.f);
    car->SetInput("Brake", 1.f);
    // Half a second of braking only has to slow the car; the 125 steps after it bring the total to
    // three seconds, by when it must have stopped.
    Step(25);
    EXPECT_LT(car->speed(), driving);
    Step(125);
    EXPECT_LT(car->speed(), 0.2f);
    float stoppedAt = car->transform().position().z;
    Step(50);
    EXPECT_NEAR(car->transform().position().z, stoppedAt, 0.05f);
}

TEST_F(VehicleTest, WheelModelsFollowTheWheelsAndTheCarStillKnowsItsWheelsAreDown) {
    Floor();
    GameObject* g = Make("Car", {0, 1, 0});
    g->SetActive(false);  // authored first, as content is, then switched on
    g->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.f};
    g->AddComponent<Rigidbody>()->mass = 800.f;
    auto* car = g->AddComponent<VehicleController>();
    car->connectionHeight = -0.3f;
    // The models start at the origin, so finding them at the axles later shows that the controller
    // moved them there.
    for (int i = 0; i < 4; ++i) car->wheelModels[size_t(i)] = &Make("Wheel", {0, 0, 0})->transform();
    g->SetActive(true);
    Step(50);
    EXPECT_EQ(car->wheelsOnGround(), 4) << "resting on the floor";
    // Front left, front right, rear left, rear right: at the axles, on the ground.
    const float x[] = {-0.9f, 0.9f, -0.9f, 0.9f}, z[] = {1.3f, 1.3f, -1.3f, -1.3f};
    for (size_t i = 0; i < 4; ++i) {
        const Vector3 w = car->wheelModels[i]->position();
        EXPECT_NEAR(w.x, x[i], 0.05f) << i;
        EXPECT_NEAR(w.z, z[i], 0.05f) << i;
        // The floor's surface is at y = 0, so a wheel resting on it has its centre one radius up.
        EXPECT_NEAR(w.y, car->wheelRadius, 0.1f) << i;
    }
    // Dropped from high up: no wheel touches while it falls.
    g->transform().SetPosition({0, 20, 0});
    // Five steps are a tenth of a second, so the car is still far above the floor.
    Step(5);
    EXPECT_EQ(car->wheelsOnGround(), 0);
}

TEST_F(VehicleTest, ReversesOnNegativeThrottle) {
    Floor();
    VehicleController* car = Car({0, 1, 0});
    car->SetThrottle(-1.f);
    Step(100);
    EXPECT_LT(car->forwardSpeed(), -2.f);
    EXPECT_LT(car->transform().position().z, -1.f);
}

TEST_F(VehicleTest, PositiveSteeringTurnsRight) {
    Floor();
    VehicleController* car = Car({0, 1, 0});
    car->SetInput("Vertical", 0.6f);
    car->SetInput("Horizontal", 1.f);
    Step(150);
    EXPECT_GT(car->transform().position().x, 1.f);
    // The x part of the forward vector is the sine of the heading, so 0.3 means at least about 17
    // degrees to the right.
    EXPECT_GT(car->transform().forward().x, 0.3f);
    EXPECT_GT(car->transform().position().y, 0.5f);  // still on its wheels
}

TEST_F(VehicleTest, InputsOutsideTheirRangesAreClampedAndOtherNamesIgnored) {
    Floor();
    VehicleController* car = Car({0, 1, 0});
    car->SetInput("Vertical", 7.f);
    car->SetInput("Horizontal", -3.f);
    // NaN fails every ordered comparison, so a plain min/max clamp may let it through; here it has
    // to read back as 0.
    car->SetInput("Brake", std::nanf(""));
    car->SetInput("Jump", 1.f);
    EXPECT_EQ(car->throttle(), 1.f);
    EXPECT_EQ(car->steering(), -1.f);
    EXPECT_EQ(car->brake(), 0.f);
}

TEST_F(VehicleTest, CarWithoutABodyWarnsAndDoesNothing) {
    testkit::LogCapture log;
    GameObject* g = Make("Cart", {0, 1, 0});
    auto* car = g->AddComponent<VehicleController>();
    Step(3);
    EXPECT_FALSE(car->ready());
    EXPECT_EQ(car->speed(), 0.f);
    EXPECT_TRUE(log.Contains("[warning] Physics: VehicleController on \"Cart\" needs a Rigidbody on the same object"));
}

TEST_F(VehicleTest, BadWheelSettingsWarnOnceAndTheCarStaysPut) {
    Floor();
    // Capturing starts before the car exists, so the single line expected below covers its waking
    // as well as the 50 steps.
    testkit::LogCapture log;
    GameObject* g = Make("Car", {0, 1, 0});
    g->SetActive(false);  // authored first, as content is, then switched on
    g->AddComponent<BoxCollider>()->size = {1.8f, 0.6f, 4.f};
    g->AddComponent<Rigidbody>()->mass = 800.f;
    auto* car = g->AddComponent<VehicleController>();
    car->wheelRadius = 0.f;
    g->SetActive(true);
    car->SetThrottle(1.f);
    Step(50);
    EXPECT_FALSE(car->ready());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.Count("[warning] Physics: VehicleController on \"Car\": wheelRadius, suspensionRestLength, axleHalfWidth, "
                        "suspensionStiffness and frictionSlip must be above 0; the car does not drive"),
              1);
    // Full throttle was set, yet the car must not have moved along z.
    EXPECT_NEAR(g->transform().position().z, 0.f, 0.01f);
}

TEST_F(VehicleTest, RemovingTheBodyStopsTheCarWithoutHarm) {
    Floor();
    VehicleController* car = Car({0, 1, 0});
    car->SetThrottle(1.f);
    Step(20);
    // The body goes away in mid-drive, so the controller has to notice in its later steps and
    // report itself not ready, with speed 0.
    scene().Destroy(car->GetComponent<Rigidbody>());
    Step(20);
    EXPECT_FALSE(car->ready());
    EXPECT_EQ(car->speed(), 0.f);
}

}  // namespace
}  // namespace physics_test
