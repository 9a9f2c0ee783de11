#include "PhysicsTestScene.h"
#include "platform/core/ContentLoader.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/physics/VehicleController.h"

namespace physics_test {
namespace {

// A scene file authored with every physics component, read through the content loader.
class PhysicsContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPhysicsTypes();
        ContentLoader::LoadScene(te.scene(), "scenes/Yard.json");
    }
    testkit::TestEngine te{std::string(IRONHORN_SOURCE_DIR) + "/tests/platform/physics/content"};
    GameObject& Get(const char* name) { return *te.scene().Find(name); }
};

TEST_F(PhysicsContentTest, AuthoredFieldsShapeTheScene) {
    auto* crate = Get("Crate").GetComponent<Rigidbody>();
    EXPECT_EQ(crate->mass, 5.f);
    EXPECT_EQ(crate->constraints, int(FreezeRotation));
    EXPECT_EQ(Get("Robot").GetComponent<CapsuleCollider>()->center, Vector3(0, 0.9f, 0));
    te.Step(120, 0.02f);
    // The crate lands on the floor; the ghost's layer does not meet the default layer and falls through.
    EXPECT_NEAR(Get("Crate").transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(Get("Ghost").transform().position().y, -5.f);
    // The car reads its own input name.
    auto* car = Get("Car").GetComponent<VehicleController>();
    car->SetInput("Vertical", 1.f);
    EXPECT_EQ(car->throttle(), 0.f);
    car->SetInput("Gas", 1.f);
    te.Step(100, 0.02f);
    EXPECT_GT(car->forwardSpeed(), 1.f);
}

TEST_F(PhysicsContentTest, LayerNamesComeFromThisContentFolder) {
    EXPECT_EQ(LayerMask::NameToLayer("Ghost"), 12);
    EXPECT_EQ(LayerMask::NameToLayer("EnemyVehicle"), -1);  // only in the game's own content
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-4, 5, 0}, {0, -1, 0}, hit, 10.f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "Robot");
    EXPECT_NEAR(hit.point.y, 1.8f, 1e-3);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.f, 1 << 0, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name, "Zone");
}

}  // namespace
}  // namespace physics_test
