// The minimap: a view from above that follows its target, and marker dots only the map draws.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Minimap.h"
#include "platform/render/MinimapMarker.h"

using namespace engine;

namespace {

// The main camera is created before the map, so the tests cover a camera that already exists when
// the map starts. The last test covers one that is added later.
class MapView : public ::testing::Test {
protected:
    testkit::TestEngine t;
    Minimap* map = nullptr;
    Camera* mapCamera = nullptr;
    Camera* mainCamera = nullptr;
    void SetUp() override {
        GameObject* main = t.scene().CreateObject("Main Camera");
        mainCamera = main->AddComponent<Camera>();
        GameObject* m = t.scene().CreateObject("Minimap");
        mapCamera = m->AddComponent<Camera>();
        map = m->AddComponent<Minimap>();
        map->height = 50.f;
    }
};

TEST_F(MapView, LooksStraightDownOnItsTargetWithTheTargetsHeadingUp) {
    GameObject* car = t.scene().CreateObject("Car");
    car->transform().SetPositionAndRotation(Vector3(10, 1, 5), Quat::Euler(0, 90, 0));
    map->SetTarget(&car->transform());
    t.Step(1);
    const Transform& view = map->transform();
    // The view hangs the map's height above the target, not above the world's zero: 1 + 50 = 51
    // here, and 50 once the car is at height 0.
    EXPECT_NEAR(glm::length(view.position() - Vector3(10, 51, 5)), 0.f, 1e-4f);
    EXPECT_NEAR(view.forward().y, -1.f, 1e-4f);
    // The car faces +X after its 90 degree yaw, so the top of the map must point along +X too.
    EXPECT_NEAR(glm::dot(view.up(), car->transform().forward()), 1.f, 1e-4f);
    // The target drives on; the view goes with it.
    car->transform().SetPosition(Vector3(-20, 0, 40));
    t.Step(1);
    EXPECT_NEAR(glm::length(view.position() - Vector3(-20, 50, 40)), 0.f, 1e-4f);
}

TEST_F(MapView, WithoutATargetTheViewHolds) {
    map->transform().SetPosition(Vector3(1, 2, 3));
    t.Step(2);
    EXPECT_NEAR(glm::length(map->transform().position() - Vector3(1, 2, 3)), 0.f, 1e-5f);
}

TEST_F(MapView, MarkersShowOnlyOnTheMapAndGoAtOnce) {
    GameObject* enemy = t.scene().CreateObject("Enemy");
    auto* marker = enemy->AddComponent<MinimapMarker>();
    t.Step(1);
    // The marker makes its dot as a child of the object it sits on, so the dot follows that object
    // without code of its own.
    ASSERT_EQ(enemy->transform().childCount(), 1);
    GameObject& dot = enemy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(dot.layer, Minimap::markerLayer);
    EXPECT_NE(dot.GetComponent<MeshRenderer>(), nullptr);
    const int bit = 1 << Minimap::markerLayer;
    EXPECT_NE(mapCamera->cullingMask & bit, 0);
    EXPECT_EQ(mainCamera->cullingMask & bit, 0) << "the main view never shows the dots";

    // A Ref can be tested after its object is destroyed. The plain reference dot must not be used
    // after the next step.
    Ref<GameObject> dotRef = &dot;
    marker->Remove();
    EXPECT_FALSE(marker->shown());
    // Removal works in two stages: the dot is switched off straight away and is gone after the
    // following step.
    EXPECT_FALSE(dot.activeSelf()) << "gone from the map this frame";
    t.Step(1);
    EXPECT_FALSE(dotRef);
    EXPECT_TRUE(enemy->activeSelf()) << "the object itself stays";
    marker->Remove();  // a second removal is harmless
}

TEST_F(MapView, ACameraSwitchedOnLaterDoesNotSeeTheDotsEither) {
    t.Step(1);
    GameObject* rig = t.scene().CreateObject("CarCamera");
    Camera* late = rig->AddComponent<Camera>();
    // The map has already run a step before this camera exists, so clearing the marker bit only
    // once at the start would miss it.
    t.Step(1);
    EXPECT_EQ(late->cullingMask & (1 << Minimap::markerLayer), 0);
}

}  // namespace
